#include "journal.h"

#include "journaltext.h"
#include "output.h"
#include "printjob.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <optional>

namespace journal {

namespace {

// The columns, in the order of the file.
enum Column
{
    When,
    Profile,
    OutputKind,
    Destination,
    Start,
    Step,
    FillWidth,
    Prefix,
    Suffix,
    Across,
    Down,
    Sheets,
    Order,
    LiftSheets,
    SheetCopies,
    ReverseSheets,
    Reprint,
    SheetsDone,
    FirstNumber,
    LastNumber,
    Outcome,
    CheckDigit, // newer than the others: older lines end before it
    ColumnCount
};

const char *const columnTitles[ColumnCount] = {
    "Дата и время",
    "Профиль",
    "Вывод",
    "Куда",
    "Начальный номер",
    "Шаг",
    "Цифр с нулями",
    "Префикс",
    "Суффикс",
    "Объектов в ряду",
    "Рядов",
    "Листов в задании",
    "Порядок",
    "Листов в подъёме",
    "Экземпляров листа",
    "С последнего листа",
    "Перепечатка",
    "Напечатаны листы",
    "Первый номер",
    "Последний номер",
    "Итог",
    "Контрольная цифра",
};

QString yesNo(bool value)
{
    return value ? tr("да") : tr("нет");
}

QString quoted(QString field)
{
    // A line of the journal is one line of the file, whatever a field holds.
    field.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (!field.contains(QLatin1Char(';')) && !field.contains(QLatin1Char('"')) &&
        field.trimmed() == field)
        return field;
    field.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

// The fields of a quoted line; none when a quote is left open.
std::optional<QStringList> splitQuotedFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool inQuotes = false;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (inQuotes) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
                field += line[++i];
            else
                inQuotes = false;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    if (inQuotes)
        return std::nullopt;
    fields << field;
    return fields;
}

QString own(const QString &text)
{
    return text;
}

QString own(const QStringRef &text)
{
    return text.toString();
}

// The words of the file, translated once for a whole journal.
struct Words
{
    QString yes = yesNo(true);
    QVector<QPair<QString, PrintOutput>> outputs = outputWords();
    QStringList checkDigits = [] {
        QStringList captions;
        for (int m = 0; m < checkdigit::methodCount; ++m)
            captions << checkdigit::caption(checkdigit::Method(m));
        return captions;
    }();

    // The check digit a line names; none when it names none this version knows.
    template <typename Word> checkdigit::Method checkDigit(const Word &word) const
    {
        for (int m = 0; m < checkDigits.size(); ++m)
            if (word == checkDigits[m])
                return checkdigit::Method(m);
        return checkdigit::Method::None;
    }

    // The kind of output a line names: a file unless another kind's word.
    template <typename Word> PrintOutput output(const Word &word) const
    {
        for (const auto &[name, kind] : outputs)
            if (word == name)
                return kind;
        return PrintOutput::Pdf;
    }
};

QString sheetsText(int first, int last)
{
    if (first <= 0)
        return QString();
    return QString::number(first) + QChar(0x2013) + QString::number(last);
}

bool readSheets(const QString &text, int &first, int &last)
{
    if (text.isEmpty()) {
        first = last = 0;
        return true;
    }
    QString plain = text;
    plain.replace(QChar(0x2013), QLatin1Char('-'));
    const QStringList parts = plain.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    bool firstRead = false, lastRead = false;
    first = parts[0].trimmed().toInt(&firstRead);
    last = parts[1].trimmed().toInt(&lastRead);
    return firstRead && lastRead && first >= 1 && first <= last;
}

// "2026-12-14T10:32": parsed only when shown, which a long journal's check
// never needs.
bool looksLikeTime(const QString &text)
{
    return text.size() >= 16 && text[4] == QLatin1Char('-') && text[10] == QLatin1Char('T') &&
           text[0].isDigit();
}

// The fields of a job's line as an entry; none when a field does not read.
template <typename Fields> std::optional<Entry> readEntry(const Fields &fields, const Words &words)
{
    if (fields.size() < CheckDigit)
        return std::nullopt;
    Entry entry;
    bool ok[9] = {};
    entry.when = own(fields[When]);
    entry.profile = own(fields[Profile]);
    entry.output = words.output(fields[OutputKind]);
    entry.destination = own(fields[Destination]);
    entry.run.start = fields[Start].toULongLong(&ok[0]);
    entry.run.step = fields[Step].toULongLong(&ok[1]);
    entry.fillWidth = fields[FillWidth].isEmpty() ? 0 : fields[FillWidth].toInt(&ok[2]);
    ok[2] = ok[2] || fields[FillWidth].isEmpty();
    entry.prefix = own(fields[Prefix]);
    entry.suffix = own(fields[Suffix]);
    numbering::Grid &grid = entry.run.grid;
    grid.across = fields[Across].toInt(&ok[3]);
    grid.down = fields[Down].toInt(&ok[4]);
    grid.sheets = fields[Sheets].toInt(&ok[5]);
    const int order = fields[Order].toInt(&ok[6]);
    entry.run.liftSheets = fields[LiftSheets].toInt(&ok[7]);
    entry.sheetCopies = fields[SheetCopies].toInt(&ok[8]);
    entry.reverseSheets = fields[ReverseSheets] == words.yes;
    entry.reprint = fields[Reprint] == words.yes;
    entry.outcome = own(fields[Outcome]);
    if (fields.size() > CheckDigit)
        entry.checkDigit = words.checkDigit(fields[CheckDigit]);
    for (const bool read : ok)
        if (!read)
            return std::nullopt;
    const bool sane = entry.run.step >= 1 && grid.across >= 1 && grid.down >= 1 &&
                      grid.sheets >= 1 && order >= 0 && order < numbering::orderCount() &&
                      entry.run.liftSheets >= 0;
    if (!sane || !readSheets(own(fields[SheetsDone]), entry.firstDone, entry.lastDone) ||
        entry.lastDone > grid.sheets || !looksLikeTime(entry.when))
        return std::nullopt;
    entry.run.order = numbering::orderFromIndex(order);
    return entry;
}

// "2026-12-14T10:32:05+03:00": the local time and its offset, also at UTC.
QString isoTime(const QDateTime &when)
{
    const int offset = when.offsetFromUtc();
    const int minutes = qAbs(offset) / 60;
    return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString fileBeside(const QString &profilesFile)
{
    return QFileInfo(profilesFile).absoluteDir().filePath(QStringLiteral("journal.csv"));
}

QVector<Comb> Entry::printed() const
{
    return printedNumbers(run, firstDone, lastDone);
}

QDateTime Entry::time() const
{
    return QDateTime::fromString(when, Qt::ISODate);
}

namespace outcome {
QString done()
{
    return tr("готово");
}
QString stopped()
{
    return tr("прервано");
}
QString failed(const QString &cause)
{
    return tr("ошибка: %1").arg(cause);
}
} // namespace outcome

Entry entryFor(const PrintJob &job, PrintOutput output, const QString &destination, int sheetsDone,
               const QString &outcome, const QDateTime &when)
{
    Entry entry;
    entry.when = isoTime(when);
    entry.profile = job.profileName;
    entry.output = output;
    entry.destination =
        outputKind(output).isFile ? QFileInfo(destination).absoluteFilePath() : destination;
    entry.run = numberRun(job);
    entry.fillWidth = job.fillWidth;
    entry.prefix = job.production.prefix;
    entry.suffix = job.production.suffix;
    entry.checkDigit = job.production.checkDigit;
    entry.sheetCopies = job.production.sheetCopies;
    entry.reverseSheets = job.production.reverseSheets;
    entry.reprint = job.firstSheet > 0;
    if (sheetsDone > 0) {
        // The sheets are printed from one end of the job's range.
        entry.firstDone = job.production.reverseSheets ? lastPrintedSheet(job) - sheetsDone + 1
                                                       : firstPrintedSheet(job);
        entry.lastDone = entry.firstDone + sheetsDone - 1;
    }
    entry.outcome = outcome;
    return entry;
}

QVector<Comb> printedBy(const PrintJob &job, int sheetsDone)
{
    // Where the job went does not change its numbers.
    return entryFor(job, PrintOutput::Pdf, QString(), sheetsDone, QString()).printed();
}

QByteArray headerLine()
{
    QStringList titles;
    for (const char *title : columnTitles)
        titles << tr(title);
    return titles.join(QLatin1Char(';')).toUtf8();
}

QByteArray entryLine(const Entry &entry)
{
    const QVector<Comb> printed = entry.printed();
    const auto numberField = [&](bool highest) {
        if (printed.isEmpty())
            return QString();
        return numbering::numberText(highest ? highestNumber(printed) : lowestNumber(printed),
                                     entry.fillWidth);
    };
    QVector<QString> fields(ColumnCount);
    fields[When] = entry.when;
    fields[Profile] = entry.profile;
    fields[OutputKind] = outputWord(entry.output);
    fields[Destination] = QDir::toNativeSeparators(entry.destination);
    fields[Start] = QString::number(entry.run.start);
    fields[Step] = QString::number(entry.run.step);
    fields[FillWidth] = QString::number(entry.fillWidth);
    fields[Prefix] = entry.prefix;
    fields[Suffix] = entry.suffix;
    fields[Across] = QString::number(entry.run.grid.across);
    fields[Down] = QString::number(entry.run.grid.down);
    fields[Sheets] = QString::number(entry.run.grid.sheets);
    fields[Order] = QString::number(int(entry.run.order));
    fields[LiftSheets] = QString::number(entry.run.liftSheets);
    fields[SheetCopies] = QString::number(entry.sheetCopies);
    fields[ReverseSheets] = yesNo(entry.reverseSheets);
    fields[Reprint] = yesNo(entry.reprint);
    fields[SheetsDone] = sheetsText(entry.firstDone, entry.lastDone);
    fields[FirstNumber] = numberField(false);
    fields[LastNumber] = numberField(true);
    fields[Outcome] = entry.outcome;
    fields[CheckDigit] = checkdigit::caption(entry.checkDigit);
    QStringList quotedFields;
    for (const QString &field : fields)
        quotedFields << quoted(field);
    return quotedFields.join(QLatin1Char(';')).toUtf8();
}

Contents readBytes(const QByteArray &bytes)
{
    Contents contents;
    const Words words;
    // Every byte, NULs included: the QByteArray overload stops at the first.
    QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QVector<QStringRef> lines = text.splitRef(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QStringRef line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (i == 0 && line.startsWith(tr(columnTitles[0])))
            continue;
        std::optional<Entry> entry;
        if (!line.contains(QLatin1Char('"'))) {
            entry = readEntry(line.split(QLatin1Char(';')), words);
        } else if (const std::optional<QStringList> fields = splitQuotedFields(line.toString())) {
            entry = readEntry(*fields, words);
        }
        if (entry)
            contents.entries.append(*entry);
        else
            contents.badLines.append(i + 1);
    }
    return contents;
}

} // namespace journal
