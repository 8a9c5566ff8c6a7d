#include "printsystem.h"

#include <QCoreApplication>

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

// Asks the service about the queue; the answer's status is cupsLastError().
ipp_t *askQueue(const QByteArray &queue)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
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

} // namespace printsystem
