// The system's printer: the print service is asked before the job whether
// the printer takes jobs, and watched as the job is handed over.

#include "output.h"

#include "printsystem.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Output", text);
}

class PrinterOutput : public Output
{
public:
    explicit PrinterOutput(const OutputTarget &where) : name(where.name) {}

    PrintOutput kind() const override { return PrintOutput::Native; }
    QString destination() const override { return name; }

    // A printer that takes no jobs would swallow the whole run without a word.
    QString refusal() const override
    {
        const QString refusal = printsystem::refusal(name);
        if (!refusal.isEmpty())
            return refusal;
        if (QPrinterInfo::availablePrinterNames().isEmpty())
            return tr("В системе не установлен ни один принтер.");
        if (QPrinterInfo::printerInfo(name).isNull())
            return tr("Принтер «%1» не найден.").arg(name);
        return QString();
    }

    QString open(QPrinter &printer) override
    {
        // Choosing the printer again would drop what the print dialog set on it.
        if (printer.printerName() != name)
            printer.setPrinterName(name);
        return QString();
    }

    void beforeEnd() override { handOver.emplace(name); }

    QString finish(QPrinter &printer) override
    {
        if (printer.printerState() == QPrinter::Error)
            return tr("Печать на принтере «%1» не удалась: ошибка принтера.").arg(name);
        const QString failure = handOver ? handOver->failure() : QString();
        if (!failure.isEmpty())
            return tr("Задание не передано на принтер «%1»: %2.").arg(name, failure);
        return QString();
    }

    QString withdraw() override
    {
        const QString cancelled = handOver ? handOver->cancel() : QString();
        if (cancelled.isEmpty())
            return tr("Задание уже передано на принтер «%1»: отмените его в очереди принтера.")
                .arg(name);
        return cancelled.left(1).toUpper() + cancelled.mid(1) + QLatin1Char('.');
    }

    QString waiting() const override { return handOver ? handOver->waiting() : QString(); }

private:
    QString name;
    std::optional<printsystem::HandOver> handOver;
};

} // namespace

std::unique_ptr<Output> makePrinterOutput(const OutputTarget &target)
{
    return std::make_unique<PrinterOutput>(target);
}
