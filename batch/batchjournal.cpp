/*
 * Decides from the numbering journal whether and how a batch job goes ahead, and presents the
 * journal's records. For --continue, takeNextNumber() rewrites the options, so it has to run
 * before the job is built from them; when it picks up an interrupted job it leaves that record in
 * options.finishing, which finishRefusal() later compares with the built job. refusal() and the
 * function made by recheck() share repeatRefusal(), so both put the same question to different
 * readings of the journal. The listing and the workbook choose their entries through the same
 * listed().
 */
#include "batchjournal.h"

#include "batchtext.h"
#include "journalxlsx.h"
#include "output.h"
#include "profilefile.h"
#include "repeats.h"
#include "runend.h"

#include <QDir>

namespace batchjournal {

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Sets `error` only on failure and does not clear it otherwise, so callers that test it afterwards
// need it empty on entry. Damaged lines are no failure here: they stay in badLines for the caller
// to judge.
journal::Contents readJournal(const BatchOptions &options, QString &error)
{
    const QString path = journalPath(options);
    journal::Contents contents = journal::readFile(path);
    if (!contents.error.isEmpty())
        error = journal::unreadText(path, contents.error);
    return contents;
}

// Why the job is not printed for what the journal says it printed already;
// empty when nothing stops it.
QString repeatRefusal(const BatchOptions &options, const PrintJob &job,
                      const journal::Contents &contents)
{
    // --allow-repeat skips both checks below, the repeated numbers and the large reprint.
    if (options.allowRepeat)
        return QString();
    const QString askRepeat = batchText("Ничего не напечатано; чтобы напечатать их ещё раз, "
                                        "укажите --allow-repeat.");
    const QVector<journal::Repeat> repeats = journal::findRepeats(contents.entries, job);
    if (!repeats.isEmpty())
        return journal::repeatText(contents.entries, repeats, job) + QLatin1Char(' ') + askRepeat;
    // Reached only when no repeats were found. Sheets printed again stop the job only if
    // isLargeReprint() says so; a smaller reprint gives an empty refusal.
    const QVector<journal::SheetRange> reprinted = journal::reprintedSheets(contents.entries, job);
    if (journal::isLargeReprint(reprinted, job))
        return journal::reprintText(reprinted, job) + QLatin1Char(' ') + askRepeat;
    return QString();
}

QString damageRefusal(const QString &path, const QList<int> &badLines)
{
    return journal::badLinesText(path, badLines) + QLatin1Char(' ') +
           batchText("Ничего не напечатано; чтобы печатать без проверки этих строк, укажите "
                     "--allow-damaged-journal.");
}

// A field of --journal on one line and in its column.
QString onOneLine(QString field)
{
    // `field` is a copy, changed one character for one: a tab becomes one space, CR LF becomes
    // two. A tab left in would shift the later columns, a line break would split the row.
    for (QChar &c : field)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return field;
}

} // namespace

QString journalPath(const BatchOptions &options)
{
    return journal::fileBeside(options.profilesFile);
}

namespace {

QString whenText(const journal::Entry &entry)
{
    return entry.time().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

// The options a finish takes from the job's line; the name of the first
// one the command line gives otherwise.
QString takeJobsNumbering(BatchOptions &options, const journal::Entry &job)
{
    const numbering::Run &run = job.run;
    // A conflict needs an option that was given (not its unset value) and that departs from the
    // record. With 50 sheets recorded, --sheets 50 or no --sheets passes, while --sheets 40 is
    // named as the conflict.
    const auto differs = [](auto given, auto unset, auto recorded) {
        return given != unset && given != recorded;
    };
    // Refused whatever its values, because finishing sets the sheet range itself from what the
    // journal says is left.
    if (options.firstSheet > 0)
        return QStringLiteral("--sheet-range");
    if (differs(options.sheets, 0, run.grid.sheets))
        return QStringLiteral("--sheets");
    if (differs(options.order, -1, int(run.order)))
        return QStringLiteral("--order");
    if (differs(options.step, quint64(0), run.step))
        return QStringLiteral("--step");
    // The lift size matters only to orders that take lifts; for the others a given value is
    // replaced below without complaint.
    if (numbering::definition(run.order).takesLifts &&
        differs(options.stackSheets, -1, run.liftSheets))
        return QStringLiteral("--stack-sheets");
    if (differs(options.sheetCopies, 0, job.sheetCopies))
        return QStringLiteral("--sheet-copies");
    // A flag can only be switched on, so its absence says nothing: a job recorded as reversed is
    // taken over silently, and only a flag the job did not have is a conflict. --descending works
    // the same way.
    if (options.lastSheetFirst && !job.reverseSheets)
        return QStringLiteral("--last-sheet-first");
    if (options.descending && !run.descending)
        return QStringLiteral("--descending");
    // The texts are optional values, so an empty text given on purpose still counts as given and
    // conflicts with a recorded prefix that is not empty.
    if (options.prefix && *options.prefix != job.prefix)
        return QStringLiteral("--prefix");
    if (options.suffix && *options.suffix != job.suffix)
        return QStringLiteral("--suffix");
    if (options.series && *options.series != job.series)
        return QStringLiteral("--series");
    if (options.setPart >= 0 && options.setPart != job.setPart)
        return QStringLiteral("--set-part");
    // Assigned only after every check above has passed, so a conflict leaves the options as they
    // were.
    options.startNumber = QString::number(run.start);
    options.sheets = run.grid.sheets;
    options.order = int(run.order);
    options.step = run.step;
    options.stackSheets = run.liftSheets;
    options.sheetCopies = job.sheetCopies;
    options.lastSheetFirst = job.reverseSheets;
    options.descending = run.descending;
    options.prefix = job.prefix;
    options.suffix = job.suffix;
    options.series = job.series;
    options.setPart = job.setPart;
    options.setParts = job.setParts;
    return QString();
}

} // namespace

bool takeNextNumber(BatchOptions &options, QString &error, QString &said)
{
    const journal::Contents contents = readJournal(options, error);
    if (!error.isEmpty())
        return false;
    // An unreadable line may be the very one that holds the profile's last job, so the next number
    // is not taken from the remaining lines unless the user allows it.
    if (!contents.badLines.isEmpty() && !options.allowDamagedJournal) {
        error = damageRefusal(journalPath(options), contents.badLines);
        return false;
    }
    const std::optional<journal::NextStep> next =
        journal::nextStep(contents.entries, options.profileName);
    if (!next) {
        error = batchText("Журнал «%1» не знает, где закончилось задание профиля «%2»: "
                          "продолжать не с чего. Укажите --start N.")
                    .arg(nativePath(journalPath(options)), options.profileName);
        return false;
    }
    const journal::Entry &job = next->job;
    // A job printed to its end gives only the start number; sheets, order, step and the rest stay
    // as the command line or the profile has them.
    if (!next->finish) {
        options.startNumber = QString::number(next->next);
        said = batchText("--continue: задание профиля «%1» от %2 напечатано целиком; "
                         "следующее начинается с номера %3.")
                   .arg(options.profileName, whenText(job),
                        numbering::numberText(next->next, job.fillWidth));
        return true;
    }
    // Has to come before the sheet range is set below: it takes a firstSheet above 0 for a
    // --sheet-range from the user and would refuse.
    const QString conflicting = takeJobsNumbering(options, job);
    if (!conflicting.isEmpty()) {
        error = batchText("Задание профиля «%1» от %2 прервано, и --continue допечатает его "
                          "так, как оно начато; %3 задаёт другое. Уберите %3 или укажите "
                          "--start N.")
                    .arg(options.profileName, whenText(job), conflicting);
        return false;
    }
    // The sheet count in the options is now that of the whole job, and this range picks the
    // unprinted part of it, which keeps the numbers as they were planned.
    options.firstSheet = next->firstSheet;
    options.lastSheet = next->lastSheet;
    options.finishing = job;
    said = batchText("--continue: задание профиля «%1» от %2 прервано; допечатываются его "
                     "листы %3–%4 из %5 (номера %6), пронумерованные как в целом задании.")
               .arg(options.profileName, whenText(job))
               .arg(next->firstSheet)
               .arg(next->lastSheet)
               .arg(job.run.grid.sheets)
               .arg(job.prefix +
                    journal::numbersText(
                        numbering::printedNumbers(job.run, next->firstSheet, next->lastSheet),
                        job.run.step, job.fillWidth) +
                    job.suffix);
    return true;
}

QString finishRefusal(const BatchOptions &options, const PrintJob &job)
{
    if (!options.finishing)
        return QString();
    const journal::Entry &line = *options.finishing;
    // The profile may have been edited between the two runs, so the numbering is computed afresh
    // from the built job and compared with the record. The digit width is compared as well, since
    // equal numbers written with another width would not match the sheets already printed.
    if (numbering::sameNumbering(numberRun(job), line.run) && job.fillWidth == line.fillWidth)
        return QString();
    return batchText("Профиль «%1» изменился после прерванного задания от %2 (объекты на листе "
                     "или цифры номера): его листы не пронумеровать как в том задании. Ничего не "
                     "напечатано.")
        .arg(options.profileName, whenText(line));
}

QString refusal(const BatchOptions &options, const PrintJob &job, QStringList &notices)
{
    const QString path = journalPath(options);
    // Only a file output can collide with the journal; a printer's name is no path and is left out
    // of the comparison.
    const QString outputFile = outputKind(options.output).isFile ? options.outputName : QString();
    // Checked before the journal is read, so a journal path that is also the profile file or the
    // output is reported as that and not as damage.
    if (const QString same = journal::sameFileRefusal(path, {options.profilesFile, outputFile});
        !same.isEmpty())
        return same;
    const journal::Contents contents = journal::readFile(path);
    if (!contents.error.isEmpty())
        return journal::uncheckedText(path, contents.error);
    if (!contents.badLines.isEmpty()) {
        if (!options.allowDamagedJournal)
            return damageRefusal(path, contents.badLines);
        // With --allow-damaged-journal the bad lines turn into a notice, and the repeats are still
        // checked against the lines that could be read.
        notices << journal::badLinesText(path, contents.badLines);
    }
    return repeatRefusal(options, job, contents);
}

std::function<QString(const journal::Contents &)> recheck(const BatchOptions &options,
                                                          const PrintJob &job)
{
    // Captures copies of the options and the job, so the function stays valid after the caller's
    // own objects are gone. It looks at the entries alone: read errors and bad lines in the
    // contents passed to it are not examined here.
    return [options, job](const journal::Contents &contents) {
        return repeatRefusal(options, job, contents);
    };
}

namespace {

// The profile's name matched as the profile file folds it.
bool listed(const BatchOptions &options, const journal::Entry &entry)
{
    // Without --profile every entry is listed.
    return options.profileName.isEmpty() ||
           profilefile::sameSection(entry.profile, options.profileName);
}

} // namespace

QString writeWorkbook(const BatchOptions &options)
{
    QString error;
    const journal::Contents contents = readJournal(options, error);
    if (!error.isEmpty())
        return error;
    QVector<journal::Entry> entries;
    for (const journal::Entry &entry : contents.entries)
        if (listed(options, entry))
            entries << entry;
    return journal::writeXlsx(options.journalXlsx, entries);
}

QStringList listing(const BatchOptions &options, QString &error)
{
    const journal::Contents contents = readJournal(options, error);
    if (!error.isEmpty())
        return {};
    const QChar tab(QLatin1Char('\t'));
    QStringList lines;
    lines << QStringList{batchText("Дата"),  batchText("Профиль"), batchText("Номера"),
                         batchText("Листы"), batchText("Куда"),    batchText("Итог")}
                 .join(tab);
    for (const journal::Entry &entry : contents.entries) {
        if (!listed(options, entry))
            continue;
        const QVector<journal::Comb> printed = entry.printed();
        // A firstDone of 0 means that no sheet was finished. Sheets 3 to 5 of a job of 10 give
        // "3–5 из 10", a job that printed nothing gives "нет из 10".
        QString sheets = entry.firstDone > 0 ? batchText("%1–%2 из %3")
                                                   .arg(entry.firstDone)
                                                   .arg(entry.lastDone)
                                                   .arg(entry.run.grid.sheets)
                                             : batchText("нет из %1").arg(entry.run.grid.sheets);
        if (entry.reprint)
            sheets += batchText(", перепечатка");
        if (entry.continuation)
            sheets += batchText(", продолжение");
        const QString where = placeText(entry.output, entry.destination);
        lines << QStringList{entry.time().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                             onOneLine(entry.profile),
                             journal::numbersText(printed, entry.run.step, entry.fillWidth),
                             sheets,
                             onOneLine(where),
                             onOneLine(entry.outcome)}
                     .join(tab);
    }
    // Comes after the table, so the last line of the output may be a remark and not a job.
    if (!contents.badLines.isEmpty())
        lines << journal::badLinesText(journalPath(options), contents.badLines);
    return lines;
}

} // namespace batchjournal
