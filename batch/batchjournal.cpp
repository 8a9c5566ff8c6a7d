#include "batchjournal.h"

#include "batchtext.h"
#include "output.h"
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

QString repeatRefusal(const BatchOptions &options, const PrintJob &job,
                      const journal::Contents &contents)
{
    if (options.allowRepeat)
        return QString();
    const QVector<journal::Repeat> repeats = journal::findRepeats(contents.entries, job);
    if (repeats.isEmpty())
        return QString();
    return journal::repeatText(contents.entries, repeats, job) + QLatin1Char(' ') +
           batchText("Ничего не напечатано; чтобы напечатать их ещё раз, укажите "
                     "--allow-repeat.");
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
    const journal::Contents contents = journal::readFile(path);
    if (!contents.error.isEmpty())
        return journal::uncheckedText(path, contents.error);
    if (!contents.badLines.isEmpty())
        notices << journal::badLinesText(path, contents.badLines);
    return repeatRefusal(options, job, contents);
}

std::function<QString(const journal::Contents &)> recheck(const BatchOptions &options,
                                                          const PrintJob &job)
{
    return [options, job](const journal::Contents &contents) {
        return repeatRefusal(options, job, contents);
    };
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
        if (!options.profileName.isEmpty() && entry.profile != options.profileName)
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
                             entry.profile,
                             journal::numbersText(printed, entry.run.step, entry.fillWidth),
                             sheets,
                             where,
                             entry.outcome}
                     .join(tab);
    }
    if (!contents.badLines.isEmpty())
        lines << journal::badLinesText(journalPath(options), contents.badLines);
    return lines;
}

} // namespace batchjournal
