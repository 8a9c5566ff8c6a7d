#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QTranslator>

bool installQtTranslation(const QLocale &locale)
{
#ifdef ARTNUM_EMBEDDED_TRANSLATIONS
    // Registered here because the linker drops a static library's resources
    // that nothing refers to.
    Q_INIT_RESOURCE(translations);
#endif
    const QStringList folders = {QLibraryInfo::location(QLibraryInfo::TranslationsPath),
                                 QStringLiteral(":/translations")};
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : folders) {
        // Wine gives Windows programs English as their interface language
        // whatever the locale; the locale's own name is tried as well.
        if (translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"), folder) ||
            translator->load(QStringLiteral("qt_") + locale.name(), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}
