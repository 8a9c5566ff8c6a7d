/*
 * Compares and logs print jobs, and derives from a job's fields what a run needs: its numbering,
 * sheet range, page order, label text and boundary numbers. The stored sheet range is read through
 * firstPrintedSheet and lastPrintedSheet, which turn its zeros into real sheet numbers; the page
 * mapping and the boundary numbers build on them. The numbers themselves come from the numbering
 * namespace, fed by numberRun.
 */
#include "printjob.h"

bool operator==(const NumberCopy &a, const NumberCopy &b)
{
    return a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.angle == b.angle;
}

bool operator!=(const NumberCopy &a, const NumberCopy &b)
{
    return !(a == b);
}

bool operator==(const CodeCopy &a, const CodeCopy &b)
{
    // The size is a double compared exactly, so the slightest difference in it makes two codes
    // unequal.
    return std::tie(a.position, a.symbology, a.offsetX, a.offsetY, a.angle, a.size,
                    a.contentTemplate) == std::tie(b.position, b.symbology, b.offsetX, b.offsetY,
                                                   b.angle, b.size, b.contentTemplate);
}

bool operator!=(const CodeCopy &a, const CodeCopy &b)
{
    return !(a == b);
}

bool operator==(const PrintJob &a, const PrintJob &b)
{
    // The copies and codes are compared element by element with the operators above, so their
    // order counts too.
    return jobFields(a) == jobFields(b);
}

bool operator!=(const PrintJob &a, const PrintJob &b)
{
    return !(a == b);
}

QDebug operator<<(QDebug debug, const PrintJob &job)
{
    // Puts the caller's stream settings back on return, since nospace() below changes them.
    const QDebugStateSaver saver(debug);
    debug.nospace() << "PrintJob(start " << job.start << ", step " << job.production.step
                    << ", grid " << job.grid.across << 'x' << job.grid.down << 'x'
                    << job.grid.sheets << ", order " << int(job.order) << ", lifts "
                    << job.production.stackSheets << ", fill " << job.fillWidth << ", text "
                    << job.production.prefix << '|' << job.production.suffix << ", check "
                    << checkdigit::name(job.production.checkDigit) << ", steps " << job.stepX << 'x'
                    << job.stepY << ", copies";
    // nospace() still holds here, so these loops write their own separators.
    for (const NumberCopy &copy : job.copies)
        debug << ' ' << copy.offsetX << ',' << copy.offsetY << '/' << copy.angle;
    for (const CodeCopy &code : job.codes)
        debug << ", code " << code.position << ' ' << codes::name(code.symbology) << ' '
              << code.offsetX << ',' << code.offsetY << '/' << code.angle << ' ' << code.size
              << "cm " << code.contentTemplate;
    debug << ", " << job.font.toString() << ", " << job.color.name() << ", "
          << (job.orientation == QPageLayout::Portrait ? "portrait" : "landscape") << ", "
          << (job.output == PrintOutput::Native ? "native" : "pdf") << ' ' << job.outputFile
          << ", sets " << job.production.sheetCopies
          << (job.production.reverseSheets ? ", last sheet first" : "") << ", sheets "
          << job.firstSheet << '-' << job.lastSheet << (job.outlines ? ", outlines" : "")
          << ", profile " << job.profileName << ')';
    return debug;
}

numbering::Run numberRun(const PrintJob &job)
{
    // firstSheet and lastSheet do not enter the run, so sheet 3 carries the same numbers in a
    // reprint as in the full job.
    numbering::Run run;
    run.start = job.start;
    run.step = job.production.step;
    run.grid = job.grid;
    run.order = job.order;
    run.liftSheets = job.production.stackSheets;
    run.descending = job.production.descending;
    return run;
}

int firstPrintedSheet(const PrintJob &job)
{
    return job.firstSheet > 0 ? job.firstSheet : 1;
}

int lastPrintedSheet(const PrintJob &job)
{
    return job.lastSheet > 0 ? job.lastSheet : job.grid.sheets;
}

int sheetOfPage(const PrintJob &job, int page)
{
    // Keeps the division below from dividing by zero when the copies are not positive.
    const int copies = job.production.sheetCopies > 0 ? job.production.sheetCopies : 1;
    // Sheets 3 to 5 in two copies: page 5 gives (5 - 1) / 2 = 2, which is sheet 5 in forward order
    // and sheet 3 with the last sheet first.
    const int nth = (page - 1) / copies; // printed sheets before this page's
    return job.production.reverseSheets ? lastPrintedSheet(job) - nth
                                        : firstPrintedSheet(job) + nth;
}

void formatLabel(const PrintJob &job, quint64 number, QString &text)
{
    numbering::formatNumber(number, job.fillWidth, text);
    // The check digits are worked out before the prefix and suffix go on, so those never enter the
    // calculation. The same string is both the source and the target.
    checkdigit::append(job.production.checkDigit, text, text);
    if (!job.production.prefix.isEmpty())
        text.prepend(job.production.prefix);
    if (!job.production.suffix.isEmpty())
        text.append(job.production.suffix);
}

namespace {

// The number of the first or the last object visited on `sheet`.
quint64 boundaryNumber(const PrintJob &job, int sheet, bool last)
{
    const numbering::SheetNumbers numbers = numbering::sheetNumbers(numberRun(job), sheet);
    if (!last)
        return numbers.first;
    // Rows and columns count from 0: a grid of 2 across and 3 down ends at row 2, column 1.
    return numbers.at(job.grid.down - 1, job.grid.across - 1);
}

} // namespace

quint64 firstPrintedNumber(const PrintJob &job)
{
    return boundaryNumber(job, firstPrintedSheet(job), false);
}

quint64 lastPrintedNumber(const PrintJob &job)
{
    return boundaryNumber(job, lastPrintedSheet(job), true);
}

int longestNumberLength(const PrintJob &job)
{
    // Counts the numbers of the whole grid, not of the printed sheets, so a reprint gets the same
    // length as the full job.
    return numbering::longestNumberLength(job.start, numbering::numberCount(job.grid),
                                          job.fillWidth, job.production.step) +
           checkdigit::length(job.production.checkDigit);
}

QFont numberFont(const QString &family, int pointSize, bool bBold, bool bItalic, bool bUnderline)
{
    QFont font(family, pointSize);
    if (bBold)
        font.setWeight(QFont::Bold);
    if (bItalic)
        font.setItalic(true);
    if (bUnderline)
        font.setUnderline(true);
#ifdef Q_OS_WIN
    // Hinted only up and down, as fontconfig hints on Linux: the digits keep
    // their designed advances, and a job prints the same sheet on both.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
    return font;
}
