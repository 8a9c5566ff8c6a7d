#include "journalxlsx.h"

#include "journaltext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

#include <xlsxwriter.h>

namespace journal {

namespace {

lxw_datetime cellTime(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return {date.year(),  date.month(),   date.day(),
            clock.hour(), clock.minute(), double(clock.second())};
}

// One cell as its column holds it; a count or a time that does not read is
// written as the text of the file.
lxw_error writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QString &field,
                    lxw_format *timeFormat)
{
    if (field.isEmpty())
        return LXW_NO_ERROR;
    switch (columnKind(column)) {
    case CellKind::Count: {
        bool isNumber = false;
        const int count = field.toInt(&isNumber);
        if (isNumber)
            return worksheet_write_number(sheet, row, column, count, nullptr);
        break;
    }
    case CellKind::Time: {
        const QDateTime time = QDateTime::fromString(field, Qt::ISODate);
        if (time.isValid()) {
            lxw_datetime when = cellTime(time);
            return worksheet_write_datetime(sheet, row, column, &when, timeFormat);
        }
        break;
    }
    case CellKind::Text:
        break;
    }
    return worksheet_write_string(sheet, row, column, field.toUtf8().constData(), nullptr);
}

#ifdef Q_OS_WIN
bool isPlainAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

#endif

// The file the library writes. It opens its file with fopen(), which on
// Windows reads the name in the ANSI code page, not in UTF-8: a name beyond
// ASCII («билеты.xlsx», a folder «Документы\Листомер») would be written
// misnamed. There the workbook is written under a plain name in the
// temporary folder (by its short name where the long one is not plain) and
// then moved into place through the Unicode calls Qt makes. Empty: write to
// `path` itself.
QString plainWorkingName(const QString &path)
{
#ifdef Q_OS_WIN
    if (isPlainAscii(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())))
        return QString();
    QString folder = QDir::toNativeSeparators(QDir::tempPath());
    if (!isPlainAscii(folder)) {
        wchar_t shortName[MAX_PATH];
        const DWORD length = GetShortPathNameW(reinterpret_cast<const wchar_t *>(folder.utf16()),
                                               shortName, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return QString();
        folder = QString::fromWCharArray(shortName, int(length));
        if (!isPlainAscii(folder))
            return QString();
    }
    return folder +
           QStringLiteral("\\artnum-journal-%1.xlsx").arg(QCoreApplication::applicationPid());
#else
    Q_UNUSED(path)
    return QString();
#endif
}

// The workbook written under `working` put where it belongs.
bool moveIntoPlace(const QString &working, const QString &path)
{
    QFile::remove(path);
    if (QFile::rename(working, path))
        return true;
    QFile::remove(working);
    return false;
}

} // namespace

QString writeXlsx(const QString &path, const QVector<Entry> &entries)
{
    const QString working = plainWorkingName(path);
    const QByteArray fileName =
        (working.isEmpty() ? QDir::toNativeSeparators(path) : working).toUtf8();
    lxw_workbook *book = workbook_new(fileName.constData());
    if (!book)
        return tr("Не удалось создать файл %1.").arg(QDir::toNativeSeparators(path));
    lxw_worksheet *sheet = workbook_add_worksheet(book, tr("Журнал").toUtf8().constData());
    lxw_format *bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format *timeFormat = workbook_add_format(book);
    format_set_num_format(timeFormat, "dd.mm.yyyy hh:mm:ss");

    lxw_error failure = LXW_NO_ERROR;
    const QStringList titles = columnTitles();
    for (int column = 0; column < titles.size() && !failure; ++column)
        failure = worksheet_write_string(sheet, 0, lxw_col_t(column),
                                         titles[column].toUtf8().constData(), bold);
    worksheet_set_column(sheet, 0, 0, 20, nullptr);
    worksheet_freeze_panes(sheet, 1, 0);
    for (int row = 0; row < entries.size() && !failure; ++row) {
        const QStringList fields = entryFields(entries[row]);
        for (int column = 0; column < fields.size() && !failure; ++column)
            failure =
                writeCell(sheet, lxw_row_t(row + 1), lxw_col_t(column), fields[column], timeFormat);
    }
    const lxw_error closed = workbook_close(book);
    if (failure == LXW_NO_ERROR)
        failure = closed;
    if (failure == LXW_NO_ERROR && !working.isEmpty() && !moveIntoPlace(working, path))
        return tr("Не удалось записать %1.").arg(QDir::toNativeSeparators(path));
    if (failure == LXW_NO_ERROR)
        return QString();
    return tr("Не удалось записать %1: %2.")
        .arg(QDir::toNativeSeparators(path), QString::fromUtf8(lxw_strerror(failure)));
}

} // namespace journal
