/*
 * Turns command-line arguments into a checked BenchJob, converts that into the PrintJob the form
 * is filled from, and supplies the clocks and report line for the measurement. readCommandLine
 * passes the arguments to parseBenchJob, which writes each option straight into the job and stops
 * at the first bad one. Lengths stay in centimetres, rounded to one decimal for sizes and
 * positions, until toPrintJob converts them with the job's own koeff values. The platform choice
 * has to be made before QApplication is constructed, because Qt reads the variable there.
 */
#include "benchjob.h"

#include <QFile>
#include <QFileInfo>
#include <QFontComboBox>
#include <QRegularExpression>

#include <cstdio>
#include <ctime>

#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h> // after windows.h, which it needs
#endif

// The cast comes first so that the whole product is computed in 64 bits: the largest job allowed,
// 9999 sheets of 9999 x 9999 objects, would overflow an int. The default job gives 1000 * 4 * 10 *
// 2 = 80000.
qint64 BenchJob::copies() const
{
    return qint64(sheets) * across * down * positions.size();
}

int BenchJob::effectiveDigits() const
{
    if (!zeroFill)
        return 0;
    // The length of the start text counts, leading zeros included: with digits 2 the start "00123"
    // gives 5, with digits 8 it stays 8, and nothing goes above 99.
    return qBound(digits, startText.size(), 99);
}

// Expects input that parseBenchJob has accepted, since the conversions here are not checked again.
// The font family must be known by now: the callers replace an empty one with the dialog's current
// font first.
PrintJob BenchJob::toPrintJob() const
{
    PrintJob job;
    job.start = startText.toULongLong();
    job.grid = {across, down, sheets};
    job.order = numbering::orderFromIndex(order);
    job.production.step = step;
    job.production.stackSheets = stackSheets;
    job.production.prefix = prefix;
    job.production.suffix = suffix;
    if (luhn)
        job.production.checkDigit = checkdigit::Method::Luhn;
    // The code is entered twice: in the production settings with its corner in centimetres, and in
    // the job's code list with the corner in device units. The side stays in centimetres in both.
    if (qrSide > 0) {
        CodeSettings &qr = job.production.codes.front();
        qr = {codes::Symbology::Qr, qrX, qrY, qrSide, 0, codes::numberPlaceholder()};
        job.codes.append({1, qr.symbology, numbering::toDeviceUnits(qrX, koeffX),
                          numbering::toDeviceUnits(qrY, koeffY), 0, qrSide, qr.contentTemplate});
    }
    job.fillWidth = effectiveDigits();
    job.unitsPerCmX = koeffX;
    job.unitsPerCmY = koeffY;
    job.stepX = numbering::toDeviceUnits(sizeX, koeffX);
    job.stepY = numbering::toDeviceUnits(sizeY, koeffY);
    for (const BenchPosition &position : positions)
        job.copies.append({numbering::toDeviceUnits(position.x, koeffX),
                           numbering::toDeviceUnits(position.y, koeffY), position.angle});
    job.font = numberFont(fontFamily, fontSize, true, false, false);
    return job;
}

namespace {

bool parsePair(const QString &text, double &first, double &second)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    bool okFirst = false;
    bool okSecond = false;
    if (parts.size() == 2) {
        first = parts[0].toDouble(&okFirst);
        second = parts[1].toDouble(&okSecond);
    }
    return okFirst && okSecond;
}

bool parsePosition(const QString &text, BenchPosition &position)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    bool okX = false;
    bool okY = false;
    bool okAngle = false;
    // Rounding comes before the range check below, so 99.04 becomes 99.0 and is accepted, while
    // 99.06 becomes 99.1 and is refused.
    position.x = asSpinBoxValue(parts[0].toDouble(&okX));
    position.y = asSpinBoxValue(parts[1].toDouble(&okY));
    position.angle = parts[2].toInt(&okAngle);
    return okX && okY && okAngle && position.x >= 0 && position.x <= 99 && position.y >= 0 &&
           position.y <= 99 && position.angle >= 0 && position.angle <= 315 &&
           position.angle % 45 == 0;
}

bool inRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

// Options are applied in order, so a repeated one overrides the earlier, except --pos, which
// accumulates. After a false return the job may be partly changed and should not be used.
bool parseBenchJob(const QStringList &args, BenchJob &job, QString &error)
{
    bool positionsGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString option = args[i];
        if (option == QLatin1String("--help") || option == QLatin1String("-h")) {
            error.clear();
            return false;
        }
        // Options without a value are handled before the check for a following argument, so that
        // --luhn may stand last.
        if (option == QLatin1String("--luhn")) {
            job.luhn = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(option);
            return false;
        }
        // The next argument is taken as the value whatever it looks like: "--prefix --help" sets
        // the prefix to "--help" and prints no usage.
        const QString value = args[++i];
        bool ok = true;
        if (option == QLatin1String("--sheets")) {
            job.sheets = value.toInt(&ok);
            ok = ok && inRange(job.sheets, 1, 9999);
        } else if (option == QLatin1String("--grid")) {
            double across = 0;
            double down = 0;
            ok = parsePair(value, across, down) && inRange(across, 1, 9999) &&
                 inRange(down, 1, 9999);
            job.across = int(across);
            job.down = int(down);
        } else if (option == QLatin1String("--size")) {
            ok = parsePair(value, job.sizeX, job.sizeY) && inRange(job.sizeX, 0, 99) &&
                 inRange(job.sizeY, 0, 99);
            job.sizeX = asSpinBoxValue(job.sizeX);
            job.sizeY = asSpinBoxValue(job.sizeY);
        } else if (option == QLatin1String("--koeff")) {
            ok = parsePair(value, job.koeffX, job.koeffY) && inRange(job.koeffX, 0, 999) &&
                 inRange(job.koeffY, 0, 999);
            job.koeffX = asSpinBoxValue(job.koeffX);
            job.koeffY = asSpinBoxValue(job.koeffY);
        } else if (option == QLatin1String("--pos")) {
            // The first --pos drops the two default positions; later ones add to the list. The
            // size is tested before appending, so the twelfth is accepted and the thirteenth
            // refused.
            if (!positionsGiven)
                job.positions.clear();
            positionsGiven = true;
            BenchPosition position;
            ok = parsePosition(value, position) && job.positions.size() < 12;
            job.positions.append(position);
        } else if (option == QLatin1String("--order")) {
            job.order = value.toInt(&ok);
            ok = ok && inRange(job.order, 0, numbering::orderCount() - 1);
        } else if (option == QLatin1String("--step")) {
            job.step = value.toULongLong(&ok);
            ok = ok && job.step > 0;
        } else if (option == QLatin1String("--stack-sheets")) {
            job.stackSheets = value.toInt(&ok);
            ok = ok && inRange(job.stackSheets, 0, 9999);
        } else if (option == QLatin1String("--prefix")) {
            job.prefix = value;
        } else if (option == QLatin1String("--suffix")) {
            job.suffix = value;
        } else if (option == QLatin1String("--zero")) {
            job.digits = value.toInt(&ok);
            // 0 switches zero fill off and is valid, 1 is refused, and 2 to 99 switch it on.
            job.zeroFill = ok && job.digits > 0;
            ok = ok && (job.digits == 0 || inRange(job.digits, 2, 99));
        } else if (option == QLatin1String("--start")) {
            // The text is kept as typed because its length sets the minimum digit count; the
            // conversion only tests that it is a number.
            job.startText = value;
            value.toULongLong(&ok);
        } else if (option == QLatin1String("--font")) {
            job.fontFamily = value;
        } else if (option == QLatin1String("--font-size")) {
            job.fontSize = value.toInt(&ok);
            ok = ok && inRange(job.fontSize, 4, 99);
        } else if (option == QLatin1String("--qr")) {
            const QStringList parts = value.split(QLatin1Char(','));
            bool okY = false, okSide = false;
            ok = parts.size() == 3;
            // The count is checked before the parts are indexed. A side of 0 is refused because it
            // is the value that means no code.
            if (ok) {
                job.qrX = parts[0].toDouble(&ok);
                job.qrY = parts[1].toDouble(&okY);
                job.qrSide = parts[2].toDouble(&okSide);
                ok = ok && okY && okSide && job.qrSide > 0;
            }
        } else if (option == QLatin1String("--pdf")) {
            // Made absolute now, because the print run changes to a temporary folder before it
            // copies the PDF, and a relative path would then point there.
            job.pdfCopy = QFileInfo(value).absoluteFilePath();
        } else {
            error = QStringLiteral("unknown option %1").arg(option);
            return false;
        }
        if (!ok) {
            error = QStringLiteral("bad value for %1: %2").arg(option, value);
            return false;
        }
    }
    return true;
}

QString benchUsage(const char *program)
{
    return QStringLiteral(
               "usage: %1 [--sheets N] [--grid AxD] [--size WxH] [--koeff KXxKY]\n"
               "          [--pos X,Y,ANGLE]... [--order 0..3] [--zero DIGITS] [--start N]\n"
               "          [--step N] [--stack-sheets K] [--prefix TEXT] [--suffix TEXT]\n"
               "          [--font FAMILY] [--font-size PT] [--pdf COPY.pdf]\n"
               "          [--qr X,Y,SIDE] (program only) [--luhn]\n"
               "Defaults: 1000 sheets, grid 4x10, size 5.0x2.9 cm, koeff 36x38,\n"
               "          positions 0.5,1.0,0 and 4.5,2.5,90, order 0, no zero fill, start 1,\n"
               "          the first proportional font of the program's font list, 14 pt bold.\n")
        .arg(QString::fromLocal8Bit(program));
}

// Creates a widget, so a QApplication must already exist.
QString defaultNumberFamily()
{
    QFontComboBox fonts;
    fonts.setFontFilters(QFontComboBox::ProportionalFonts);
    return fonts.currentText();
}

// Going through text yields the very double that the decimal reads as: 2.94 becomes "2.9" and then
// 2.9.
double asSpinBoxValue(double value)
{
    return QString::number(value, 'f', 1).toDouble();
}

long peakResidentKb()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters{};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return long(counters.PeakWorkingSetSize / 1024);
#else
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QString text = QString::fromLatin1(status.readAll());
    // The line pads the number with white space and ends in a unit, so only the digits are
    // captured. -1 stands for a figure that could not be read.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toLong() : -1;
#endif
}

int readCommandLine(int argc, char *argv[], BenchJob &job)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    if (parseBenchJob(args, job, error))
        return -1;
    // An empty error is how parseBenchJob signals a request for help, which goes to stdout with
    // code 0; real errors go to stderr with code 2.
    if (error.isEmpty()) {
        std::printf("%s", qPrintable(benchUsage(argv[0])));
        return 0;
    }
    std::fprintf(stderr, "%s\n%s", qPrintable(error), qPrintable(benchUsage(argv[0])));
    return 2;
}

void useWindowlessPlatformByDefault()
{
    // A variable that is set but empty counts as no choice.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
#ifdef Q_OS_WIN
    // A static Windows Qt has no offscreen platform; its own shows no window
    // unless asked, and lays out with FreeType as the programs do.
    qputenv("QT_QPA_PLATFORM", "windows:fontengine=freetype");
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

double CpuClock::processCpuMs()
{
    timespec now{};
    // The clock adds up all threads of the process, so the figure can exceed the wall time. 2 s
    // and 500000000 ns give 2500 ms.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void printReport(const char *name, const BenchJob &job, double runMs, double runCpuMs,
                 qint64 pdfBytes)
{
    const qint64 copies = job.copies();
    // A run time of 0 reports a rate of 0 instead of dividing by it. 80000 copies in 4000 ms give
    // 20000 per second.
    const double perSecond = runMs > 0 ? copies * 1000.0 / runMs : 0.0;
    std::printf("%s sheets=%d grid=%dx%d copies=%lld run_ms=%.1f run_cpu_ms=%.1f "
                "copies_per_s=%.0f "
                "peak_rss_kb=%ld pdf_bytes=%lld font=\"%s\"\n",
                name, job.sheets, job.across, job.down, static_cast<long long>(copies), runMs,
                runCpuMs, perSecond, peakResidentKb(), static_cast<long long>(pdfBytes),
                qPrintable(job.fontFamily));
    std::fflush(stdout);
}
