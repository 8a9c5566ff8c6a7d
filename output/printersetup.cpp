#include "printersetup.h"

#include "printresolution.h"
#include "runsummary.h"

#include <QCoreApplication>
#include <QPrintEngine>
#include <QPrinter>
#include <QRegularExpression>
#include <QStringList>
#include <QVariant>

void setUpPrinterForJob(QPrinter &printer, const PrintJob &job)
{
    printer.setPageOrientation(job.orientation);
    printer.setFullPage(true);
    printer.setOutputFormat(job.output == PrintOutput::Native ? QPrinter::NativeFormat
                                                              : QPrinter::PdfFormat);
    printer.setOutputFileName(job.outputFile);
    usePrintResolution(printer);
    printer.setDocName(printJobName(job));
}

QRect printableArea(const QPrinter &printer)
{
    // In full-page mode the layout's paint rectangle is the whole paper; the
    // margins still hold what the printer cannot reach.
    const QPageLayout layout = printer.pageLayout();
    const int resolution = printer.resolution();
    return layout.fullRectPixels(resolution).marginsRemoved(layout.marginsPixels(resolution));
}

namespace {

// Where Qt 5's print engine keeps the options the print dialog hands to
// CUPS, as pairs of name and value (its private key PPK_CupsOptions).
const auto serviceOptionsKey = QPrintEngine::PrintEnginePropertyKey(0xfe00);

QStringList printServiceOptions(const QPrinter &printer)
{
    return printer.printEngine()->property(serviceOptionsKey).toStringList();
}

// The place of option `name` among the pairs; -1 when it is not there.
int optionIndex(const QStringList &options, const QString &name)
{
    for (int i = 0; i + 1 < options.size(); i += 2)
        if (options.at(i) == name)
            return i;
    return -1;
}

QString optionValue(const QStringList &options, const QString &name)
{
    const int at = optionIndex(options, name);
    return at >= 0 ? options.at(at + 1) : QString();
}

QString tr(const char *text)
{
    return QCoreApplication::translate("PrinterSetup", text);
}

// "K" or "K-M", as the print dialog's field of pages passes it on; false for
// anything else (a list of ranges).
bool readOneRange(const QString &text, int &first, int &last)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    first = match.captured(1).toInt();
    last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
    return true;
}

// The field of pages of the print dialog («Страницы: 317-319») reaches the
// print service as an option, which would pick those pages out of whatever
// is sent. The program takes one range from it as its sheets and removes the
// option, so that the service gets just those sheets and picks nothing more.
QString takeServiceRange(QPrinter &printer, QStringList &options, int &first, int &last)
{
    const QString ranges = optionValue(options, QStringLiteral("page-ranges"));
    if (ranges.isEmpty())
        return QString();
    if (!readOneRange(ranges, first, last))
        return tr("Листы «%1» не напечатать одним заданием: укажите один диапазон, например "
                  "317-319. Ничего не напечатано.")
            .arg(ranges);
    const int at = optionIndex(options, QStringLiteral("page-ranges"));
    options.removeAt(at + 1);
    options.removeAt(at);
    printer.printEngine()->setProperty(serviceOptionsKey, options);
    return QString();
}

} // namespace

QString takeChosenSheets(QPrinter &printer, PrintJob &job)
{
    QStringList options = printServiceOptions(printer);
    const QString pageSet = optionValue(options, QStringLiteral("page-set"));
    if (!pageSet.isEmpty() && pageSet != QLatin1String("all"))
        return tr("Печать только чётных или нечётных страниц не поддерживается: номера на "
                  "листах зависят от всего тиража. Выберите все страницы и укажите листы в "
                  "поле «Страницы с … по …». Ничего не напечатано.");
    int first = 0;
    int last = 0;
    const QString serviceRefusal = takeServiceRange(printer, options, first, last);
    if (!serviceRefusal.isEmpty())
        return serviceRefusal;
    switch (printer.printRange()) {
    case QPrinter::AllPages:
        break;
    case QPrinter::PageRange:
        first = printer.fromPage();
        last = printer.toPage();
        break;
    case QPrinter::Selection:
    case QPrinter::CurrentPage:
        return tr("Печать выделенного или текущей страницы не поддерживается. Ничего не "
                  "напечатано.");
    }
    if (first == 0 && last == 0)
        return QString();
    if (first < 1 || last < first || last > job.grid.sheets)
        return tr("Листов %1–%2 нет в задании: в нём листов всего %3. Ничего не напечатано.")
            .arg(first)
            .arg(last)
            .arg(job.grid.sheets);
    job.firstSheet = first;
    job.lastSheet = last;
    return QString();
}
