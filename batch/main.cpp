// artnum-batch: prints the sheets of a stored profile from the command line,
// with the same job and sheet painter as the dialog, and without a display.
// The run itself is runBatch (batchrun.h); here is what a process sets up.

#include "batchrun.h"
#include "consoletext.h"
#include "pagememory.h"
#include "qttranslation.h"
#include "stopsignal.h"
#include "version.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// No window is ever shown, so the platform needs no display. It is chosen
// here whatever the environment says: a cron job or a service inherits
// QT_QPA_PLATFORM=xcb or wayland from a desktop session that is not there.
const char *windowlessPlatform()
{
#ifdef Q_OS_WIN
    // Windows' own platform shows no window unless asked and needs no display
    // either; FreeType lays out the numbers as on Linux, so that a profile
    // prints the same sheet on both.
    return "windows:fontengine=freetype";
#else
    return "offscreen";
#endif
}

// Qt's own notes (a runtime folder it had to pick, a font it substituted)
// would bury the program's one line; only its errors get through.
void keepQtQuiet(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeConsoleText(stderr, qFormatLogMessage(type, context, message) + QLatin1Char('\n'));
}

} // namespace

int main(int argc, char *argv[])
{
    keepPageBuffersInHeap();
    qputenv("QT_QPA_PLATFORM", windowlessPlatform());
    qInstallMessageHandler(keepQtQuiet);
    QGuiApplication app(argc, argv);
    installQtTranslation();
    QCoreApplication::setApplicationName(QStringLiteral("artnum-batch"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ARTNUM_VERSION));
    return runBatch(QCoreApplication::arguments(), BatchConsole::standard(), catchStopSignals);
}
