#include "printsystem.h"

#include <QCoreApplication>
#include <QStringList>

#include <cups/cups.h>

namespace printsystem {
namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("PrintSystem", source);
}

QString lastCause()
{
    return QString::fromUtf8(cupsLastErrorString());
}

bool lastRequestFailed()
{
    return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE;
}

// No answer at all, as opposed to an answer that says no.
bool serviceUnreachable(const ipp_t *response)
{
    return !response || cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
}

QString unreachableSentence()
{
    return text("Служба печати CUPS (%1) недоступна: %2.")
        .arg(QString::fromLocal8Bit(cupsServer()), lastCause());
}

// Qt names an instance of a queue "queue/instance"; the service knows the queue.
QByteArray queueOf(const QString &printerName)
{
    return printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
}

struct QueueState
{
    ipp_pstate_t state = IPP_PSTATE_IDLE;
    bool accepting = true;
    QString message; // the printer's own, set with cupsdisable -r or cupsreject -r
};

// A request about the queue.
ipp_t *queueRequest(ipp_op_t operation, const QByteArray &queue)
{
    ipp_t *request = ippNewRequest(operation);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    return request;
}

// Asks the service about the queue; the answer's status is cupsLastError().
ipp_t *askQueue(const QByteArray &queue)
{
    ipp_t *request = queueRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue);
    static const char *const wanted[] = {"printer-state", "printer-is-accepting-jobs",
                                         "printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(sizeof wanted / sizeof *wanted), nullptr, wanted);
    return cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
}

QueueState queueState(ipp_t *answer)
{
    QueueState queue;
    if (ipp_attribute_t *state = ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM))
        queue.state = ipp_pstate_t(ippGetInteger(state, 0));
    if (ipp_attribute_t *accepting =
            ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
        queue.accepting = ippGetBoolean(accepting, 0);
    if (ipp_attribute_t *message = ippFindAttribute(answer, "printer-state-message", IPP_TAG_TEXT))
        queue.message = QString::fromUtf8(ippGetString(message, 0, nullptr)).trimmed();
    return queue;
}

QString withMessage(const QString &sentence, const QString &message)
{
    return message.isEmpty() ? sentence + QLatin1Char('.')
                             : sentence + text(" (сообщение принтера: «%1»).").arg(message);
}

QString stateRefusal(const QString &printerName, const QueueState &queue)
{
    if (queue.state == IPP_PSTATE_STOPPED)
        return withMessage(text("Принтер «%1» остановлен").arg(printerName), queue.message);
    if (!queue.accepting)
        return withMessage(text("Принтер «%1» не принимает задания").arg(printerName),
                           queue.message);
    return QString();
}

struct JobState
{
    int id = 0;
    ipp_jstate_t state = IPP_JSTATE_PENDING;
    QStringList reasons;
    QString holdUntil; // when a held job is to print: a time, "indefinite", …
};

QStringList strings(ipp_attribute_t *attribute)
{
    QStringList values;
    for (int i = 0; i < ippGetCount(attribute); ++i)
        values << QString::fromUtf8(ippGetString(attribute, i, nullptr));
    return values;
}

void readJobAttribute(JobState &job, ipp_attribute_t *attribute)
{
    const QByteArray name = ippGetName(attribute);
    if (name == "job-id")
        job.id = ippGetInteger(attribute, 0);
    else if (name == "job-state")
        job.state = ipp_jstate_t(ippGetInteger(attribute, 0));
    else if (name == "job-state-reasons")
        job.reasons = strings(attribute);
    else if (name == "job-hold-until")
        job.holdUntil = strings(attribute).value(0);
}

// The user's jobs on the queue that have not ended, as the service lists
// them: the attributes of one job, then a separator, then the next job's.
QList<JobState> unfinishedJobs(const QByteArray &queue)
{
    ipp_t *request = queueRequest(IPP_OP_GET_JOBS, queue);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr,
                 "not-completed");
    static const char *const wanted[] = {"job-id", "job-state", "job-state-reasons",
                                         "job-hold-until"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(sizeof wanted / sizeof *wanted), nullptr, wanted);
    ipp_t *answer = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QList<JobState> jobs;
    bool nextJob = true;
    for (ipp_attribute_t *attribute = ippFirstAttribute(answer); attribute;
         attribute = ippNextAttribute(answer)) {
        if (ippGetGroupTag(attribute) != IPP_TAG_JOB || !ippGetName(attribute)) {
            nextJob = true;
            continue;
        }
        if (nextJob)
            jobs.append(JobState());
        nextJob = false;
        readJobAttribute(jobs.last(), attribute);
    }
    ippDelete(answer);
    return jobs;
}

QList<int> jobIds(const QList<JobState> &jobs)
{
    QList<int> ids;
    for (const JobState &job : jobs)
        ids << job.id;
    return ids;
}

// What the service gives as the reason a job is held: its own keywords,
// with the time it is held until.
QString holdReason(const JobState &job)
{
    QStringList reasons = job.reasons;
    reasons.removeAll(QStringLiteral("none"));
    const QString specified = QStringLiteral("job-hold-until-specified");
    if (!job.holdUntil.isEmpty() && (reasons.isEmpty() || reasons.contains(specified))) {
        reasons.removeAll(specified);
        reasons.prepend(QStringLiteral("job-hold-until=") + job.holdUntil);
    }
    return reasons.isEmpty() ? text("причина не названа") : reasons.join(QStringLiteral(", "));
}

QString heldSentence(const QString &printerName, const JobState &job)
{
    return text("Задание %1 принято, но задержано в очереди «%2»: %3. Оно будет напечатано, "
                "когда его освободят.")
        .arg(job.id)
        .arg(printerName, holdReason(job));
}

QString stoppedSentence(const QString &printerName, const JobState &job, const QString &message)
{
    return withMessage(
               text("Задание %1 принято, но очередь «%2» остановлена").arg(job.id).arg(printerName),
               message) +
           text(" Оно будет напечатано, когда очередь запустят снова.");
}

// The service answers for the queues it holds; a printer it only knows of
// (found on the network, set up on first use) is a destination all the same.
bool knownDestination(const QByteArray &queue)
{
    cups_dest_t *destination = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr);
    cupsFreeDests(destination ? 1 : 0, destination);
    return destination != nullptr;
}

QString serviceRefusal()
{
    ipp_t *answer = cupsDoRequest(CUPS_HTTP_DEFAULT, ippNewRequest(IPP_OP_CUPS_GET_DEFAULT), "/");
    const QString refusal = serviceUnreachable(answer) ? unreachableSentence() : QString();
    ippDelete(answer);
    return refusal;
}

} // namespace

QString refusal(const QString &printerName)
{
    if (printerName.isEmpty())
        return serviceRefusal();
    const QByteArray queue = queueOf(printerName);
    ipp_t *answer = askQueue(queue);
    QString refusal;
    if (serviceUnreachable(answer))
        refusal = unreachableSentence();
    else if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND && !knownDestination(queue))
        refusal = text("Принтер «%1» не найден.").arg(printerName);
    else if (!lastRequestFailed())
        refusal = stateRefusal(printerName, queueState(answer));
    ippDelete(answer);
    return refusal;
}

// The printer's engine hands the job over with the same library, on the same
// thread, and leaves its status behind as the last one. Asking about the
// queue first sets that status afresh, so that no earlier failure is taken
// for one of the hand-over.
HandOver::HandOver(const QString &printer) : printerName(printer)
{
    unfinishedBefore = jobIds(unfinishedJobs(queueOf(printerName)));
    ippDelete(askQueue(queueOf(printerName)));
}

// The library's words for a failed hand-over are often those of a system
// call inside it; what became of the queue says more where it tells.
QString HandOver::failure() const
{
    if (!lastRequestFailed())
        return QString();
    const QString cause = lastCause();
    ipp_t *answer = askQueue(queueOf(printerName));
    QString now;
    if (serviceUnreachable(answer))
        now = text("служба печати CUPS (%1) недоступна").arg(QString::fromLocal8Bit(cupsServer()));
    else if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        now = text("такого принтера больше нет");
    else if (!lastRequestFailed() && !queueState(answer).accepting)
        now = text("принтер больше не принимает задания");
    ippDelete(answer);
    return now.isEmpty() ? cause : now + QStringLiteral(" (") + cause + QLatin1Char(')');
}

// The job handed over is the user's newest unfinished job on the queue that
// was not there before.
int HandOver::handedOverJob() const
{
    int job = 0;
    for (const JobState &unfinished : unfinishedJobs(queueOf(printerName)))
        if (!unfinishedBefore.contains(unfinished.id) && unfinished.id > job)
            job = unfinished.id;
    return job;
}

QString HandOver::cancel() const
{
    const int job = handedOverJob();
    if (job == 0)
        return text("задание уже ушло на принтер «%1»: отменить его нельзя").arg(printerName);
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, queueOf(printerName).constData(), job, 0) !=
        IPP_STATUS_OK)
        return text("задание %1 на принтере «%2» отменить не удалось (%3): отмените его в "
                    "очереди принтера")
            .arg(job)
            .arg(printerName, lastCause());
    return text("задание %1 на принтере «%2» отменено").arg(job).arg(printerName);
}

QString HandOver::waiting() const
{
    const QByteArray queue = queueOf(printerName);
    JobState job;
    for (const JobState &unfinished : unfinishedJobs(queue))
        if (!unfinishedBefore.contains(unfinished.id) && unfinished.id > job.id)
            job = unfinished;
    if (job.id == 0)
        return QString();
    if (job.state == IPP_JSTATE_HELD)
        return heldSentence(printerName, job);
    ipp_t *answer = askQueue(queue);
    const QueueState state = lastRequestFailed() ? QueueState() : queueState(answer);
    ippDelete(answer);
    if (state.state == IPP_PSTATE_STOPPED)
        return stoppedSentence(printerName, job, state.message);
    return QString();
}

} // namespace printsystem
