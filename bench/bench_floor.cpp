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

QString numberText(quint64 number, int digits)
{
    QString text = QString::number(number);
    if (text.size() < digits)
        text.prepend(QString(digits - text.size(), QLatin1Char('0')));
    return text;
}

Q_NEVER_INLINE void drawSheets(QPainter &painter, QPrinter &printer, const BenchJob &job,
                               quint64 start)
{
    // Only the values in device units are taken from the job; the drawing is the floor's own.
    const PrintJob units = job.toPrintJob();
    const int stepX = units.stepX;
    const int stepY = units.stepY;
    const QVector<NumberCopy> copies = units.copies;
    const int digits = job.effectiveDigits();
    const quint64 perSheet = quint64(job.across) * quint64(job.down);
    const quint64 columnStep = quint64(job.sheets) * quint64(job.down);

    auto drawObject = [&](quint64 number, int x0, int y0) {
        const QString text = numberText(number, digits);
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

    for (int sheet = 0; sheet < job.sheets; ++sheet) {
        if (sheet > 0)
            printer.newPage();
        if (job.order == 1) {
            const quint64 first = start + quint64(sheet) * perSheet;
            for (int c = 0; c < job.across; ++c)
                for (int r = 0; r < job.down; ++r)
                    drawObject(first + quint64(c) * job.down + r, c * stepX, r * stepY);
        } else {
            for (int r = 0; r < job.down; ++r)
                for (int c = 0; c < job.across; ++c) {
                    const quint64 number =
                        job.order == 0
                            ? start + quint64(sheet) * perSheet + quint64(r) * job.across + c
                            : start + quint64(sheet) * job.down + r + quint64(c) * columnStep;
                    drawObject(number, c * stepX, r * stepY);
                }
        }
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
    drawSheets(painter, printer, job, job.startText.toULongLong());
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
