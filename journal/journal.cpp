#include "journal.h"

#include "journaltext.h"
#include "output.h"
#include "printjob.h"
#include "profileformat.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTextCodec>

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
    // Added later: lines written before them end at Outcome and read as
    // the profile's own series, the whole set, ascending, a job of its own,
    // no check digit.
    Series,
    SetPart,
    Descending,
    Continuation,
    CheckDigit,
    ColumnCount
};

const char *const titleTexts[ColumnCount] = {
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
    "Серия",
    "Часть комплекта",
    "По убыванию",
    "Продолжение прерванного",
    "Контрольная цифра",
};

QString yesNo(bool value)
{
    return value ? tr("да") : tr("нет");
}

// What a spreadsheet takes for the start of a formula (a tab and a CR, when
// it trims them, as well).
bool startsFormula(QChar first)
{
    switch (first.unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

// The apostrophe before a field that a spreadsheet would take for a formula,
// and before one that begins with apostrophes before such a field already,
// so that reading takes exactly one off.
bool needsApostrophe(const QString &field)
{
    int apostrophes = 0;
    while (apostrophes < field.size() && field[apostrophes] == QLatin1Char('\''))
        ++apostrophes;
    return apostrophes < field.size() && startsFormula(field[apostrophes]);
}

QString quoted(QString field)
{
    // A line of the journal is one line of the file, whatever a field holds.
    field.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (needsApostrophe(field))
        field.prepend(QLatin1Char('\''));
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
            // Inside quotes a semicolon is plain text, and a doubled quote stands for one; the ++i
            // steps over its second half, which would otherwise close the field.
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
    // The last field has no semicolon after it, so it is added here; a line ending in a semicolon
    // thus gives an empty last field.
    fields << field;
    return fields;
}

// A text field as it was before it was written: the apostrophe that kept a
// spreadsheet from taking it for a formula taken off.
QString own(const QString &text)
{
    if (text.startsWith(QLatin1Char('\'')) && needsApostrophe(text.mid(1)))
        return text.mid(1);
    return text;
}

QString own(const QStringRef &text)
{
    return own(text.toString());
}

// The words of the file, translated once for a whole journal.
struct Words
{
    QString yes = yesNo(true);
    QString no = yesNo(false);
    QString done = outcome::done();
    QVector<QPair<QString, PrintOutput>> outputs = outputWords();
    QStringList checkDigits = [] {
        QStringList captions;
        for (int m = 0; m < checkdigit::methodCount; ++m)
            captions << checkdigit::caption(checkdigit::Method(m));
        return captions;
    }();

    // The check digit a line names; none when it names none this version knows.
    template <typename Word> std::optional<checkdigit::Method> checkDigit(const Word &word) const
    {
        for (int m = 0; m < checkDigits.size(); ++m)
            if (word == checkDigits[m])
                return checkdigit::Method(m);
        return std::nullopt;
    }

    // The kind of output a line names; none for a word of no kind.
    template <typename Word> std::optional<PrintOutput> output(const Word &word) const
    {
        for (const auto &[name, kind] : outputs)
            if (word == name)
                return kind;
        return std::nullopt;
    }
    // «да» or «нет»; none for anything else.
    template <typename Word> std::optional<bool> yesOrNo(const Word &word) const
    {
        if (word == yes)
            return true;
        if (word == no)
            return false;
        return std::nullopt;
    }
};

// Sheets 3 to 7 give "3–7" with an en dash; no sheet done gives an empty field, which readSheets()
// turns back into 0 and 0.
QString sheetsText(int first, int last)
{
    if (first <= 0)
        return QString();
    return QString::number(first) + QChar(0x2013) + QString::number(last);
}

QString setPartText(int part, int parts)
{
    return part > 0 ? QStringLiteral("%1/%2").arg(part).arg(parts) : QString();
}

// "K/N", or empty for the whole set.
bool readSetPart(const QString &text, int &part, int &parts)
{
    part = parts = 0;
    if (text.isEmpty())
        return true;
    const QStringList numbers = text.split(QLatin1Char('/'));
    bool partRead = false, partsRead = false;
    if (numbers.size() == 2) {
        part = numbers[0].toInt(&partRead);
        parts = numbers[1].toInt(&partsRead);
    }
    return partRead && partsRead && part >= 1 && part <= parts;
}

bool readSheets(const QString &text, int &first, int &last)
{
    if (text.isEmpty()) {
        first = last = 0;
        return true;
    }
    QString plain = text;
    // A hyphen is taken as well as the en dash, with blanks around the numbers allowed: "3 - 7"
    // reads as 3 and 7, while "7-3" and "0-2" are refused.
    plain.replace(QChar(0x2013), QLatin1Char('-'));
    const QStringList parts = plain.split(QLatin1Char('-'));
    if (parts.size() != 2)
        return false;
    bool firstRead = false, lastRead = false;
    first = parts[0].trimmed().toInt(&firstRead);
    last = parts[1].trimmed().toInt(&lastRead);
    return firstRead && lastRead && first >= 1 && first <= last;
}

// "2026-12-14T10:32:05+03:00", as isoTime writes it, each part within its
// range; parsed as a time only when shown, which a long journal's check
// never needs.
bool isWrittenTime(const QString &text)
{
    static const char pattern[] = "dddd-dd-ddTdd:dd:dd?dd:dd";
    if (text.size() != int(sizeof pattern) - 1)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char expected = pattern[i];
        if (expected == 'd'   ? !(c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            : expected == '?' ? (c != QLatin1Char('+') && c != QLatin1Char('-'))
                              : c != QLatin1Char(expected))
            return false;
    }
    const auto part = [&](int at) { return text.midRef(at, 2).toInt(); };
    return part(5) >= 1 && part(5) <= 12 && part(8) >= 1 && part(8) <= 31 && part(11) <= 23 &&
           part(14) <= 59 && part(17) <= 60 && part(20) <= 14 && part(23) <= 59;
}

// A whole number within [minimum, maximum], written as the program writes it:
// digits only.
template <typename Text>
std::optional<quint64> wholeNumber(const Text &text, quint64 minimum, quint64 maximum)
{
    if (text.isEmpty() || text.size() > 20)
        return std::nullopt;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool read = false;
    const quint64 number = text.toULongLong(&read);
    if (!read || number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

template <typename Text>
std::optional<int> boundedInt(const Text &text, const profileformat::Range &range)
{
    const std::optional<quint64> number =
        wholeNumber(text, quint64(range.minimum), quint64(range.maximum));
    if (!number)
        return std::nullopt;
    return int(*number);
}

// A number as a line shows it, with as many zeros before it as the
// longest zero fill.
template <typename Text> std::optional<quint64> filledNumber(const Text &text)
{
    if (text.size() > int(profileformat::range::digits.maximum))
        return std::nullopt;
    int zeros = 0;
    while (zeros + 1 < text.size() && text[zeros] == QLatin1Char('0'))
        ++zeros;
    return wholeNumber(text.mid(zeros), 0, ~quint64(0));
}

// The longest texts the program writes: a prefix or suffix as the form
// takes it, and room for any name of a profile, printer, file or cause.
constexpr int longestName = 4096;
constexpr int longestPath = 32767;

// The first and last number a line names, as the job's fields give them:
// in the job's order, or, as older versions wrote them, the smallest and the
// largest (the same unless the job ran past the largest number).
template <typename Text>
bool agreesWithNumbers(const Entry &entry, const Text &firstText, const Text &lastText)
{
    if (entry.firstDone == 0)
        return firstText.isEmpty() && lastText.isEmpty();
    const std::optional<quint64> first = filledNumber(firstText);
    const std::optional<quint64> last = filledNumber(lastText);
    if (!first || !last)
        return false;
    // Where the job's order keeps to its sheets, its first number is the
    // first object's of the first sheet and its last the last object's of
    // the last sheet: a quick answer for a long journal, checked against
    // every number printed only when it does not hold.
    const numbering::Grid &grid = entry.run.grid;
    if (*first == numbering::sheetNumbers(entry.run, entry.firstDone).first &&
        *last ==
            numbering::sheetNumbers(entry.run, entry.lastDone).at(grid.down - 1, grid.across - 1))
        return true;
    const QVector<Comb> printed = entry.printed();
    const quint64 start = entry.run.start;
    if (*first == firstInJobOrder(printed, start) && *last == lastInJobOrder(printed, start))
        return true;
    return *first == lowestNumber(printed) && *last == highestNumber(printed);
}

// The fields of a job's line as an entry; none when a field does not read
// whole, lies outside what the program writes, or disagrees with the others.
template <typename Fields> std::optional<Entry> readEntry(const Fields &fields, const Words &words)
{
    namespace range = profileformat::range;
    // Lines written before the later columns end at the outcome.
    if (fields.size() != ColumnCount && fields.size() != Outcome + 1)
        return std::nullopt;
    const auto added = [&fields](Column column) {
        return column < fields.size() ? own(fields[column]) : QString();
    };
    Entry entry;
    entry.when = own(fields[When]);
    entry.profile = own(fields[Profile]);
    entry.destination = own(fields[Destination]);
    entry.prefix = own(fields[Prefix]);
    entry.suffix = own(fields[Suffix]);
    entry.outcome = own(fields[Outcome]);
    if (!isWrittenTime(entry.when) || entry.profile.size() > longestName ||
        entry.destination.size() > longestPath || entry.prefix.size() > range::labelTextLength ||
        entry.suffix.size() > range::labelTextLength || entry.outcome.isEmpty() ||
        entry.outcome.size() > longestName)
        return std::nullopt;
    const std::optional<PrintOutput> output = words.output(fields[OutputKind]);
    const std::optional<quint64> start = wholeNumber(fields[Start], 0, ~quint64(0));
    const std::optional<quint64> step =
        wholeNumber(fields[Step], quint64(range::step.minimum), quint64(range::step.maximum));
    // 0 (or, in lines written by hand, nothing): no zero fill.
    const std::optional<int> fillWidth =
        fields[FillWidth] == QLatin1String("0") || fields[FillWidth].isEmpty()
            ? std::optional<int>(0)
            : boundedInt(fields[FillWidth], range::digits);
    const std::optional<int> across = boundedInt(fields[Across], range::objects);
    const std::optional<int> down = boundedInt(fields[Down], range::objects);
    const std::optional<int> sheets = boundedInt(fields[Sheets], range::sheets);
    const std::optional<int> order =
        boundedInt(fields[Order], {0, double(numbering::orderCount() - 1), 0});
    const std::optional<int> liftSheets = boundedInt(fields[LiftSheets], range::stackSheets);
    const std::optional<int> sheetCopies = boundedInt(fields[SheetCopies], range::sheetCopies);
    const std::optional<bool> reverseSheets = words.yesOrNo(fields[ReverseSheets]);
    const std::optional<bool> reprint = words.yesOrNo(fields[Reprint]);
    if (!output || !start || !step || !fillWidth || !across || !down || !sheets || !order ||
        !liftSheets || !sheetCopies || !reverseSheets || !reprint)
        return std::nullopt;
    entry.output = *output;
    entry.run.start = *start;
    entry.run.step = *step;
    entry.fillWidth = *fillWidth;
    entry.run.grid = {*across, *down, *sheets};
    entry.run.order = numbering::orderFromIndex(*order);
    entry.run.liftSheets = *liftSheets;
    entry.sheetCopies = *sheetCopies;
    entry.reverseSheets = *reverseSheets;
    entry.reprint = *reprint;
    // The later columns: «да» or «нет» where the line has them.
    const auto addedFlag = [&](Column column) {
        return column < fields.size() ? words.yesOrNo(fields[column]) : std::optional<bool>(false);
    };
    const std::optional<bool> descending = addedFlag(Descending);
    const std::optional<bool> continuation = addedFlag(Continuation);
    entry.series = added(Series);
    if (!descending || !continuation || entry.series.size() > longestName ||
        !readSetPart(added(SetPart), entry.setPart, entry.setParts))
        return std::nullopt;
    entry.run.descending = *descending;
    entry.continuation = *continuation;
    if (fields.size() > CheckDigit) {
        const std::optional<checkdigit::Method> checkDigit = words.checkDigit(fields[CheckDigit]);
        if (!checkDigit)
            return std::nullopt;
        entry.checkDigit = *checkDigit;
    }
    if (!readSheets(own(fields[SheetsDone]), entry.firstDone, entry.lastDone) ||
        entry.lastDone > entry.run.grid.sheets)
        return std::nullopt;
    // A job that is done printed its sheets.
    if (entry.outcome == words.done && entry.firstDone == 0)
        return std::nullopt;
    if (!agreesWithNumbers(entry, fields[FirstNumber], fields[LastNumber]))
        return std::nullopt;
    return entry;
}

// Whether the bytes are UTF-16 in the byte order given: a re-save as
// "Unicode text", with its byte order mark or, without one, with the zero
// high byte of most characters of a journal (digits, `;`).
bool isUtf16(const QByteArray &bytes, bool littleEndian)
{
    if (bytes.startsWith(littleEndian ? "\xFF\xFE" : "\xFE\xFF"))
        return true;
    if (bytes.size() < 4 || bytes.size() % 2 != 0)
        return false;
    const int pairs = int(std::min<qsizetype>(bytes.size(), 4096) / 2);
    int zeroHigh = 0;
    for (int i = 0; i < pairs; ++i) {
        const char low = bytes[2 * i + (littleEndian ? 0 : 1)];
        const char high = bytes[2 * i + (littleEndian ? 1 : 0)];
        zeroHigh += high == 0 && low != 0;
    }
    return zeroHigh * 2 > pairs;
}

QString decoded(const QByteArray &bytes, const char *codecName)
{
    QTextCodec *const codec = QTextCodec::codecForName(codecName);
    if (!codec)
        return QString(QChar::ReplacementCharacter);
    return codec->toUnicode(bytes);
}

// The lines of the text, split at LF, CR LF and a CR alone (a file saved
// with the line ends of old Macs); an empty last line is none.
template <typename Text, typename Unit> QVector<Text> splitLines(const Text &text, Unit cr, Unit lf)
{
    QVector<Text> lines;
    int begin = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != cr && text[i] != lf)
            continue;
        lines.append(text.mid(begin, i - begin));
        if (text[i] == cr && i + 1 < text.size() && text[i + 1] == lf)
            ++i;
        begin = i + 1;
    }
    if (begin < text.size())
        lines.append(text.mid(begin));
    return lines;
}

// The text of the file: UTF-8 as the program writes it; a line that is not
// UTF-8 is taken in the Windows Cyrillic code page, which a spreadsheet may
// have saved it in; a file in UTF-16 as it was re-saved. What does not
// decode is U+FFFD or U+0000, which spoil their line.
QString journalText(const QByteArray &bytes)
{
    QString text;
    if (isUtf16(bytes, true))
        text = decoded(bytes, "UTF-16LE");
    else if (isUtf16(bytes, false))
        text = decoded(bytes, "UTF-16BE");
    else
        // Every byte, NULs included: the QByteArray overload stops at the first.
        text = QString::fromUtf8(bytes.constData(), bytes.size());
    if (text.contains(QChar::ReplacementCharacter) && !isUtf16(bytes, true) &&
        !isUtf16(bytes, false)) {
        // Line by line, so that one spoilt line leaves the others UTF-8.
        QStringList lines;
        for (const QByteArray &raw : splitLines(bytes, '\r', '\n')) {
            QString line = QString::fromUtf8(raw.constData(), raw.size());
            if (line.contains(QChar::ReplacementCharacter)) {
                const QString ansi = decoded(raw, "windows-1251");
                if (!ansi.contains(QChar::ReplacementCharacter))
                    line = ansi;
            }
            lines << line;
        }
        text = lines.join(QLatin1Char('\n'));
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A character the program never writes into a line.
bool hasStrayCharacter(const QStringRef &line)
{
    for (const QChar c : line)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c == QChar::ReplacementCharacter)
            return true;
    return false;
}

// "2026-12-14T10:32:05+03:00": the local time and its offset, also at UTC.
QString isoTime(const QDateTime &when)
{
    const int offset = when.offsetFromUtc();
    // The sign is written apart, so hours and minutes come from the absolute value: an offset of
    // -12600 seconds is 210 minutes, hence "-03:30".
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
QString printing(qint64 process, const QString &computer)
{
    return tr("печатается: процесс %1, компьютер %2").arg(process).arg(computer);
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
    entry.reprint = job.firstSheet > 0 && !job.continuation;
    entry.continuation = job.continuation;
    entry.series = job.production.series;
    if (job.production.setPart > 0) {
        entry.setPart = job.production.setPart;
        entry.setParts = job.production.setParts;
    }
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

quint64 firstInJobOrder(const QVector<Comb> &combs, quint64 start)
{
    // Counted from the start, the run's numbers go up without wrapping.
    quint64 offset = ~quint64(0);
    for (const Comb &comb : combs)
        offset = std::min(offset, comb.first - start);
    return start + offset;
}

quint64 lastInJobOrder(const QVector<Comb> &combs, quint64 start)
{
    quint64 offset = 0;
    for (const Comb &comb : combs)
        offset = std::max(offset, comb.last() - start);
    return start + offset;
}

QByteArray headerLine()
{
    return columnTitles().join(QLatin1Char(';')).toUtf8();
}

QStringList columnTitles()
{
    QStringList titles;
    for (const char *title : titleTexts)
        titles << tr(title);
    return titles;
}

CellKind columnKind(int column)
{
    switch (column) {
    case When:
        return CellKind::Time;
    case FillWidth:
    case Across:
    case Down:
    case Sheets:
    case Order:
    case LiftSheets:
    case SheetCopies:
        return CellKind::Count;
    default: // the numbers among them: a count of digits is part of a number
        return CellKind::Text;
    }
}

QByteArray entryLine(const Entry &entry)
{
    QStringList quotedFields;
    for (const QString &field : entryFields(entry))
        quotedFields << quoted(field);
    return quotedFields.join(QLatin1Char(';')).toUtf8();
}

QStringList entryFields(const Entry &entry)
{
    const QVector<Comb> printed = entry.printed();
    const auto numberField = [&](bool last) {
        if (printed.isEmpty())
            return QString();
        const quint64 start = entry.run.start;
        return numbering::numberText(last ? lastInJobOrder(printed, start)
                                          : firstInJobOrder(printed, start),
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
    fields[Series] = entry.series;
    fields[SetPart] = setPartText(entry.setPart, entry.setParts);
    fields[Descending] = yesNo(entry.run.descending);
    fields[Continuation] = yesNo(entry.continuation);
    fields[CheckDigit] = checkdigit::caption(entry.checkDigit);
    return QStringList(fields.begin(), fields.end());
}

Contents readBytes(const QByteArray &bytes)
{
    Contents contents;
    const Words words;
    const QString text = journalText(bytes);
    const QVector<QStringRef> lines = splitLines(QStringRef(&text), QChar(u'\r'), QChar(u'\n'));
    const QString firstTitle = tr(titleTexts[0]);
    const QString header = QString::fromUtf8(headerLine());
    const QString olderHeader = columnTitles().mid(0, Outcome + 1).join(QLatin1Char(';'));
    for (int i = 0; i < lines.size(); ++i) {
        const QStringRef &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        std::optional<Entry> entry;
        if (i == 0 && line.startsWith(firstTitle)) {
            // The header, whole and alone on its line: this version's, or
            // that of the journals written before the later columns.
            if (line != header && line != olderHeader)
                contents.badLines.append(i + 1);
            continue;
        }
        if (hasStrayCharacter(line))
            ;
        else if (!line.contains(QLatin1Char('"')))
            entry = readEntry(line.split(QLatin1Char(';')), words);
        else if (const std::optional<QStringList> fields = splitQuotedFields(line.toString()))
            entry = readEntry(*fields, words);
        if (entry)
            contents.entries.append(*entry);
        else
            contents.badLines.append(i + 1);
    }
    settleReservations(contents.entries);
    return contents;
}

} // namespace journal
