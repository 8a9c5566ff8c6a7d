#ifndef BENCHJOB_H
#define BENCHJOB_H

#include "printjob.h"

#include <QString>
#include <QStringList>
#include <QVector>

// One number position of the job: offset inside the object in centimetres
// and the angle in degrees (a multiple of 45 from 0 to 315).
struct BenchPosition
{
    double x = 0.0;
    double y = 0.0;
    int angle = 0;
};

// A print job as the form states it, shared by the program's benchmark and
// the floor so that both draw the same pages. The defaults are the reference
// job: 1000 sheets of 4 x 10 objects, two positions, one turned 90 degrees.
struct BenchJob
{
    QString startText = QStringLiteral("1");
    int sheets = 1000;
    int across = 4;
    int down = 10;
    double sizeX = 5.0;
    double sizeY = 2.9;
    double koeffX = 36.0;
    double koeffY = 38.0;
    QVector<BenchPosition> positions{{0.5, 1.0, 0}, {4.5, 2.5, 90}};
    int order = 0;
    quint64 step = 1;
    int stackSheets = 0;
    QString prefix;
    QString suffix;
    bool zeroFill = false;
    int digits = 2;
    QString fontFamily; // empty: what the program's font list shows first
    int fontSize = 14;
    QString pdfCopy; // where to keep print.pdf after the run, empty: nowhere
    // A QR code of every number at code position 1: its corner and side in
    // cm; a side of 0: no code.
    double qrX = 0.0;
    double qrY = 0.0;
    double qrSide = 0.0;
    bool luhn = false; // a Luhn check digit after every number

    qint64 copies() const;
    // The digit count the form ends up with: zero fill raises it to the
    // length of the start number.
    int effectiveDigits() const;
    // The job in device units, as the program reads it from the form filled
    // with these values: the number font is the family at the size, in the
    // form's default bold; PDF output, portrait, black.
    PrintJob toPrintJob() const;
};

// Parses the arguments (without the program name). On failure returns false
// and puts the reason into error; on a request for help returns false with
// an empty error.
bool parseBenchJob(const QStringList &args, BenchJob &job, QString &error);
QString benchUsage(const char *program);
// Reads the job from the command line. Returns -1 to go on, or the exit code
// after the usage (asked for, or after an error) has been printed.
int readCommandLine(int argc, char *argv[], BenchJob &job);

// The family that the program's font list selects after start-up: the
// current item of a QFontComboBox restricted to proportional fonts.
QString defaultNumberFamily();

// Values read as the form's one-decimal spin boxes hold them.
double asSpinBoxValue(double value);

// Peak resident memory of this process (VmHWM; the peak working set on
// Windows), in kB.
long peakResidentKb();

// Makes Qt run without a display unless the caller chose a platform.
void useWindowlessPlatformByDefault();

// CPU time of this process (user and system), which a busy machine disturbs
// less than the wall clock.
class CpuClock
{
public:
    void start() { begin = processCpuMs(); }
    double elapsedMs() const { return processCpuMs() - begin; }

private:
    static double processCpuMs();
    double begin = 0.0;
};

// The one-line report shared by both programs.
void printReport(const char *name, const BenchJob &job, double runMs, double runCpuMs,
                 qint64 pdfBytes);

#endif // BENCHJOB_H
