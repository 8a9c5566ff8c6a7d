#ifndef PRINTJOB_H
#define PRINTJOB_H

#include "numbering.h"

#include <QColor>
#include <QDebug>
#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QVector>

// One copy of the number inside every object: where its baseline begins,
// in device units from the object's top-left corner, and its angle in degrees
// counter-clockwise (0 draws it unrotated).
struct NumberCopy
{
    int offsetX = 0;
    int offsetY = 0;
    int angle = 0;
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
    int fillWidth = 0; // 0: no zero fill
    int stepX = 0;
    int stepY = 0;
    QVector<NumberCopy> copies; // one per enabled position, in position order
    QFont font;
    QColor color = Qt::black;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    PrintOutput output = PrintOutput::Pdf;
    QString outputFile = dialogPdfFileName(); // empty for native output
    bool outlines = false; // the outline of every object on every sheet: a test sheet
    QString profileName;   // the profile the job was printed from, if any: part of its name
};

bool operator==(const NumberCopy &a, const NumberCopy &b);
bool operator!=(const NumberCopy &a, const NumberCopy &b);
bool operator==(const PrintJob &a, const PrintJob &b);
bool operator!=(const PrintJob &a, const PrintJob &b);
QDebug operator<<(QDebug debug, const PrintJob &job);

// The name of the job in the print queue and the title of its PDF:
// "Листомер: 000001–000480" (the first and the last number as printed), with
// the profile's name before the numbers when the job has one.
QString printJobName(const PrintJob &job);

// The font of the numbers as the form states it: the family and point size,
// default weight, bold, italic and underline added on request.
QFont numberFont(const QString &family, int pointSize, bool bBold, bool bItalic, bool bUnderline);

#endif // PRINTJOB_H
