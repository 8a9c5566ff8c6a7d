#include "desktop.h"

#include <QApplication>
#include <QGuiApplication>

namespace desktop {

void prepareScaling()
{
    // Pass-through keeps 120, 144 and 192 dpi at 1.25, 1.5 and 2 instead of
    // rounding them to whole factors, so the window grows with its fonts.
    QGuiApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
}

void prepareFontEngine()
{
#ifdef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#endif
}

QFont dialogFont()
{
#ifdef Q_OS_WIN
    return QApplication::font();
#else
    // The fixed form was laid out for an 8-point Windows dialog font; Debian's
    // default sans at its usual 9 points cuts about thirty of its texts. Of
    // the narrow faces Debian ships, this one fits every text of the form.
    return QFont(QStringLiteral("Liberation Sans Narrow"), 9);
#endif
}

void useDialogFont()
{
#ifndef Q_OS_WIN
    QApplication::setFont(dialogFont());
#endif
}

} // namespace desktop
