/*
 * Finds the guide by trying a fixed list of places and hands the first file that exists to a
 * replaceable opener as a local URL. The search runs anew at each call of open(), and both
 * failures, no file and an opener returning false, end in a warning box.
 */
#include "userguide.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

namespace userguide {

namespace {

// A static inside the function is built at the first call, so the opener exists whenever
// setUrlOpener() or open() asks for it.
UrlOpener &urlOpener()
{
    static UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}

QString text(const char *source)
{
    return QCoreApplication::translate("UserGuide", source);
}

} // namespace

QStringList places()
{
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // cleanPath() resolves the "..": a program in /usr/bin looks in /usr/share/doc/artnum/guide,
    // and the warning shows that short form.
    return {QDir::cleanPath(programFolder.filePath(QStringLiteral("guide/guide.html"))),
            QDir::cleanPath(
                programFolder.filePath(QStringLiteral("../share/doc/artnum/guide/guide.html"))),
            QStringLiteral(ARTNUM_BUILD_GUIDE)};
}

QString file()
{
    for (const QString &place : places())
        if (QFileInfo(place).isFile())
            return place;
    return QString();
}

UrlOpener setUrlOpener(UrlOpener opener)
{
    UrlOpener replaced = std::move(urlOpener());
    urlOpener() = std::move(opener);
    return replaced;
}

void open(QWidget *parent)
{
    const QString guide = file();
    if (guide.isEmpty()) {
        QStringList shown;
        for (const QString &place : places())
            shown << QDir::toNativeSeparators(place);
        QMessageBox::warning(parent, text("Справка"),
                             text("Руководство не найдено. Программа искала его здесь:\n%1")
                                 .arg(shown.join(QLatin1Char('\n'))));
        return;
    }
    if (!urlOpener()(QUrl::fromLocalFile(guide)))
        QMessageBox::warning(parent, text("Справка"),
                             text("Не удалось открыть руководство %1: на компьютере нет "
                                  "программы для просмотра страниц HTML.")
                                 .arg(QDir::toNativeSeparators(guide)));
}

} // namespace userguide
