#include "batchjournal.h"

#include "batchtext.h"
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

journal::Contents readJournal(const BatchOptions &options, QString &error)
{
    const QString path = journalPath(options);
    journal::Contents contents = journal::readFile(path);
    if (!contents.error.isEmpty())
        error = journal::unreadText(path, contents.error);
    return contents;
}

QString damageRefusal(const QString &path, const QList<int> &badLines)
{
    return journal::badLinesText(path, badLines) + QLatin1Char(' ') +
           batchText("Ничего не напечатано; чтобы печатать без проверки этих строк, укажите "
                     "--allow-damaged-journal.");
}

// A field of --journal on one line and in its column.
QString listed(QString field)
{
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

bool takeNextNumber(BatchOptions &options, QString &error)
{
    const journal::Contents contents = readJournal(options, error);
    if (!error.isEmpty())
        return false;
    if (!contents.badLines.isEmpty() && !options.allowDamagedJournal) {
        error = damageRefusal(journalPath(options), contents.badLines);
        return false;
    }
    const std::optional<quint64> next = journal::nextNumber(contents.entries, options.profileName);
    if (!next) {
        error = batchText("Журнал «%1» не знает, где закончилось задание профиля «%2»: "
                          "продолжать не с чего. Укажите --start N.")
                    .arg(nativePath(journalPath(options)), options.profileName);
        return false;
    }
    options.startNumber = QString::number(*next);
    return true;
}

QString refusal(const BatchOptions &options, const PrintJob &job, QStringList &notices)
{
    const QString path = journalPath(options);
    const QString outputFile = outputKind(options.output).isFile ? options.outputName : QString();
    if (const QString same = journal::sameFileRefusal(path, {options.profilesFile, outputFile});
        !same.isEmpty())
        return same;
    const journal::Contents contents = journal::readFile(path);
    if (!contents.error.isEmpty())
        return journal::uncheckedText(path, contents.error);
    if (!contents.badLines.isEmpty()) {
        if (!options.allowDamagedJournal)
            return damageRefusal(path, contents.badLines);
        notices << journal::badLinesText(path, contents.badLines);
    }
    if (options.allowRepeat)
        return QString();
    const QString askRepeat = batchText("Ничего не напечатано; чтобы напечатать их ещё раз, "
                                        "укажите --allow-repeat.");
    const QVector<journal::Repeat> repeats = journal::findRepeats(contents.entries, job);
    if (!repeats.isEmpty())
        return journal::repeatText(contents.entries, repeats, job) + QLatin1Char(' ') + askRepeat;
    const QVector<journal::SheetRange> reprinted = journal::reprintedSheets(contents.entries, job);
    if (journal::isLargeReprint(reprinted, job))
        return journal::reprintText(reprinted, job) + QLatin1Char(' ') + askRepeat;
    return QString();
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
        if (!options.profileName.isEmpty() &&
            !profilefile::sameSection(entry.profile, options.profileName))
            continue;
        const QVector<journal::Comb> printed = entry.printed();
        QString sheets = entry.firstDone > 0 ? batchText("%1–%2 из %3")
                                                   .arg(entry.firstDone)
                                                   .arg(entry.lastDone)
                                                   .arg(entry.run.grid.sheets)
                                             : batchText("нет из %1").arg(entry.run.grid.sheets);
        if (entry.reprint)
            sheets += batchText(", перепечатка");
        const QString where = placeText(entry.output, entry.destination);
        lines << QStringList{entry.time().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                             listed(entry.profile),
                             journal::numbersText(printed, entry.run.step, entry.fillWidth),
                             sheets,
                             listed(where),
                             listed(entry.outcome)}
                     .join(tab);
    }
    if (!contents.badLines.isEmpty())
        lines << journal::badLinesText(journalPath(options), contents.badLines);
    return lines;
}

} // namespace batchjournal
