// The floor: the least a Qt program can do to put the job's numbers on PDF
// pages. A QPrinter in screen resolution at the program's 96 units per inch,
// full page, and a bare loop of
// QPainter::drawText at integer points, with the same font, positions,
// rotations, order and number text as the program.
//
// With --keep-heap (before the job options) the floor also takes the
// program's heap setting for the PDF writer's page buffers, which tells what
// that setting gains apart from what the program's drawing gains.

#include "benchjob.h"
#include "pagememory.h"
#include "printresolution.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

QString numberText(quint64 number, int digits, const QString &prefix, const QString &suffix)
{
    QString text = QString::number(number);
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), QLatin1Char('0')));
    return prefix + text + suffix;
}

Q_NEVER_INLINE void drawSheets(QPainter &painter, QPrinter &printer, const BenchJob &job)
{
    // Only the values in device units and the numbering are taken from the
    // job; the drawing is the floor's own.
    const PrintJob units = job.toPrintJob();
    const numbering::Run run = numberRun(units);
    const int stepX = units.stepX;
    const int stepY = units.stepY;
    const QVector<NumberCopy> copies = units.copies;
    const int digits = job.effectiveDigits();

    auto drawObject = [&](quint64 number, int x0, int y0) {
        const QString text = numberText(number, digits, job.prefix, job.suffix);
        for (const NumberCopy &copy : copies) {
            const int x = x0 + copy.offsetX;
            const int y = y0 + copy.offsetY;
            if (copy.angle == 0) {
                painter.drawText(QPoint(x, y), text);
            } else {
                painter.translate(x, y);
                painter.rotate(-copy.angle);
                painter.drawText(QPoint(0, 0), text);
                painter.resetTransform();
            }
        }
    };

    for (int sheet = 1; sheet <= job.sheets; ++sheet) {
        if (sheet > 1)
            printer.newPage();
        numbering::walkSheet(run, sheet, [&](int row, int column, quint64 number) {
            drawObject(number, column * stepX, row * stepY);
        });
    }
}

// The whole timed run, kept out of line so that a profile shows it apart.
Q_NEVER_INLINE void printJob(QPrinter &printer, const BenchJob &job)
{
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("print.pdf"));
    usePrintResolution(printer);
    QPainter painter(&printer);
    painter.setFont(job.toPrintJob().font);
    painter.setPen(QColor(Qt::black));
    drawSheets(painter, printer, job);
    painter.end();
}

// Removes --keep-heap from the arguments; true when it was there.
bool takeKeepHeapOption(int &argc, char *argv[])
{
    if (argc < 2 || std::strcmp(argv[1], "--keep-heap") != 0)
        return false;
    for (int i = 1; i < argc; ++i)
        argv[i] = argv[i + 1];
    --argc;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (takeKeepHeapOption(argc, argv))
        keepPageBuffersInHeap();
    BenchJob job;
    if (const int exitCode = readCommandLine(argc, argv, job); exitCode >= 0)
        return exitCode;
    useWindowlessPlatformByDefault();
    QApplication app(argc, argv);
    if (job.fontFamily.isEmpty())
        job.fontFamily = defaultNumberFamily();

    QTemporaryDir workDir;
    QDir::setCurrent(workDir.path());

    // Made before the clock starts, as the program makes its printer when it starts up.
    QPrinter printer(QPrinter::ScreenResolution);
    QElapsedTimer clock;
    clock.start();
    CpuClock cpuClock;
    cpuClock.start();
    printJob(printer, job);
    const double runMs = clock.nsecsElapsed() / 1e6;
    const double runCpuMs = cpuClock.elapsedMs();

    const QFileInfo pdf(QStringLiteral("print.pdf"));
    if (!job.pdfCopy.isEmpty()) {
        QFile::remove(job.pdfCopy);
        QFile::copy(pdf.absoluteFilePath(), job.pdfCopy);
    }
    printReport("floor", job, runMs, runCpuMs, pdf.exists() ? pdf.size() : 0);
    return 0;
}
