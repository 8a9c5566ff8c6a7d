// The reservation a run writes before its first sheet, and how the line of
// its end completes it.

#include "journal.h"
#include "journaltext.h"
#include "printjob.h"
#include "processes.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSysInfo>

#include <optional>

namespace journal {

namespace {

struct Reserver
{
    qint64 process = 0;
    QString computer;
};

// The process that wrote a reservation; none for any other line.
std::optional<Reserver> reserverOf(const Entry &entry)
{
    static const QString prefix = outcome::printing(0, QString()).section(QLatin1Char(' '), 0, 0);
    if (!entry.outcome.startsWith(prefix))
        return std::nullopt;
    const QRegularExpression pattern(
        QRegularExpression::escape(outcome::printing(1234567, QStringLiteral("@")))
            .replace(QStringLiteral("1234567"), QStringLiteral("(\\d+)"))
            .replace(QStringLiteral("\\@"), QStringLiteral("(.*)")) +
        QLatin1Char('$'));
    const QRegularExpressionMatch match = pattern.match(entry.outcome);
    if (!match.hasMatch())
        return std::nullopt;
    return Reserver{match.captured(1).toLongLong(), match.captured(2)};
}

// The same job sent to the same place: the end of a run, and its reservation.
bool sameJob(const Entry &reservation, const Entry &end)
{
    return reservation.profile == end.profile && reservation.output == end.output &&
           reservation.destination == end.destination &&
           numbering::sameNumbering(reservation.run, end.run) &&
           reservation.run.liftSheets == end.run.liftSheets &&
           reservation.fillWidth == end.fillWidth && reservation.prefix == end.prefix &&
           reservation.suffix == end.suffix && reservation.sheetCopies == end.sheetCopies &&
           reservation.reverseSheets == end.reverseSheets && reservation.reprint == end.reprint &&
           end.firstDone >= reservation.firstDone && end.lastDone <= reservation.lastDone;
}

bool gone(const Reserver &reserver)
{
    return reserver.computer == QSysInfo::machineHostName() && !processRunning(reserver.process);
}

} // namespace

Entry reservationFor(const PrintJob &job, PrintOutput output, const QString &destination,
                     const QDateTime &when)
{
    return entryFor(
        job, output, destination, printedSheetCount(job),
        outcome::printing(QCoreApplication::applicationPid(), QSysInfo::machineHostName()), when);
}

QString closingOutcome(const QString &outcome, const Entry &reservation)
{
    return outcome + QStringLiteral(" (") + reservation.outcome + QLatin1Char(')');
}

bool isOpenReservation(const Entry &entry)
{
    return reserverOf(entry).has_value();
}

void settleReservations(QVector<Entry> &entries)
{
    QVector<int> open;
    QVector<bool> completed(entries.size(), false);
    for (int i = 0; i < entries.size(); ++i) {
        if (isOpenReservation(entries[i])) {
            open.append(i);
            continue;
        }
        // Only a run that reserved puts sheets on paper; a line without any
        // names its reservation, so that a refused run of the same job
        // completes nothing.
        const Entry &end = entries[i];
        for (int k = 0; k < open.size(); ++k) {
            const Entry &reservation = entries[open[k]];
            if (end.firstDone > 0 ? sameJob(reservation, end)
                                  : end.outcome.endsWith(closingOutcome(QString(), reservation))) {
                completed[open[k]] = true;
                open.remove(k);
                break;
            }
        }
    }
    for (const int i : open)
        if (gone(*reserverOf(entries[i])))
            entries[i].outcome = tr("прервано: процесс завершился, какие листы напечатаны, "
                                    "неизвестно");
    if (!completed.contains(true))
        return;
    QVector<Entry> kept;
    kept.reserve(entries.size());
    for (int i = 0; i < entries.size(); ++i)
        if (!completed[i])
            kept.append(entries[i]);
    entries = kept;
}

} // namespace journal
