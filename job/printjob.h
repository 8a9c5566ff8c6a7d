#ifndef PRINTJOB_H
#define PRINTJOB_H

#include "numbering.h"
#include "productionsettings.h"

#include <QColor>
#include <QDebug>
#include <QFont>
#include <QPageLayout>
#include <QRect>
#include <QString>
#include <QVector>

#include <tuple>

// One copy of the number inside every object: where its baseline begins,
// in device units from the object's top-left corner, and its angle in degrees
// counter-clockwise (0 draws it unrotated).
struct NumberCopy
{
    int offsetX = 0;
    int offsetY = 0;
    int angle = 0;
};

// One code position inside every object: the corner of its quiet zone in
// device units from the object's top-left corner, its angle in degrees
// counter-clockwise (a quarter turn at a time), its size in centimetres.
struct CodeCopy
{
    int position = 1; // 1 to 4, as the settings name it
    codes::Symbology symbology = codes::Symbology::None;
    int offsetX = 0;
    int offsetY = 0;
    int angle = 0;
    double size = 0; // cm
    QString contentTemplate;
};

enum class PrintOutput
{
    Native,
    Pdf,
};

// The PDF file the dialog prints to, in its working folder.
inline QString dialogPdfFileName()
{
    return QStringLiteral("print.pdf");
}

// Everything a print run puts on paper, as plain values in the printer's
// device units. The dialog reads it from its form; nothing here knows a widget.
struct PrintJob
{
    quint64 start = 0;
    numbering::Grid grid;
    numbering::Order order = numbering::Order::AcrossThenDown;
    ProductionSettings production; // step, lifts, sets, last sheet first, prefix and suffix
    int fillWidth = 0;             // 0: no zero fill
    int stepX = 0;
    int stepY = 0;
    QVector<NumberCopy> copies; // one per enabled position, in position order
    QVector<CodeCopy> codes;    // one per code position with a symbology, in position order
    QFont font;
    QColor color = Qt::black;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    PrintOutput output = PrintOutput::Pdf;
    QString outputFile = dialogPdfFileName(); // empty for native output
    int firstSheet = 0; // a reprint: sheets firstSheet to lastSheet of the job (from 1);
    int lastSheet = 0;  // 0: every sheet
    // The sheet range is the rest of an interrupted job, not a reprint.
    bool continuation = false;
    bool outlines = false; // the outline of every object on every sheet: a test sheet
    QString profileName;   // the profile the job was printed from, if any: part of its name
    // The test sheet of the preview: outlines kept within `printable` (the
    // area the printer reports it can print, in the sheet's units; empty:
    // the paper) and rulers of 10 cm across and down, at the form's
    // coefficients (units per centimetre).
    bool rulers = false;
    QRect printable;
    double unitsPerCmX = 0;
    double unitsPerCmY = 0;
};

// Every field of a job, for comparing jobs field by field: binding them all
// fails to compile when a field is added to PrintJob and not here.
inline auto jobFields(const PrintJob &job)
{
    const auto &[start, grid, order, production, fillWidth, stepX, stepY, copies, codes, font,
                 color, orientation, output, outputFile, firstSheet, lastSheet, continuation,
                 outlines, profileName, rulers, printable, unitsPerCmX, unitsPerCmY] = job;
    return std::tie(start, grid, order, production, fillWidth, stepX, stepY, copies, codes, font,
                    color, orientation, output, outputFile, firstSheet, lastSheet, continuation,
                    outlines, profileName, rulers, printable, unitsPerCmX, unitsPerCmY);
}

bool operator==(const NumberCopy &a, const NumberCopy &b);
bool operator!=(const NumberCopy &a, const NumberCopy &b);
bool operator==(const CodeCopy &a, const CodeCopy &b);
bool operator!=(const CodeCopy &a, const CodeCopy &b);
bool operator==(const PrintJob &a, const PrintJob &b);
bool operator!=(const PrintJob &a, const PrintJob &b);
QDebug operator<<(QDebug debug, const PrintJob &job);

// The numbering of the whole job, whatever part of it is printed.
numbering::Run numberRun(const PrintJob &job);

// The sheets of the job that are printed (from 1), and how many.
int firstPrintedSheet(const PrintJob &job);
int lastPrintedSheet(const PrintJob &job);
inline int printedSheetCount(const PrintJob &job)
{
    return lastPrintedSheet(job) - firstPrintedSheet(job) + 1;
}

// Pages of the run: every printed sheet, each as many times as the sets ask.
inline int pageCount(const PrintJob &job)
{
    return printedSheetCount(job) * job.production.sheetCopies;
}

// The sheet of the job on page `page` (from 1) of the run.
int sheetOfPage(const PrintJob &job, int page);

// The text printed for `number`: the prefix, the number with its zero fill
// and its check digits, the suffix. Reuses the capacity of `text`.
void formatLabel(const PrintJob &job, quint64 number, QString &text);

// The first number on the first printed sheet and the last one on the last,
// in the job's order of sheets, whichever is printed first.
quint64 firstPrintedNumber(const PrintJob &job);
quint64 lastPrintedNumber(const PrintJob &job);

// Length of the longest number text of the job, digits and check digits
// only.
int longestNumberLength(const PrintJob &job);

// The font of the numbers as the form states it: the family and point size,
// default weight, bold, italic and underline added on request.
QFont numberFont(const QString &family, int pointSize, bool bBold, bool bItalic, bool bUnderline);

#endif // PRINTJOB_H
