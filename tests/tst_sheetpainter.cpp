/*
 * These tests run SheetPainter on a paint device whose engine draws nothing and instead notes each
 * text with its page position, angle, font and pen colour. State changes from QPainter reach the
 * engine first, and each text is then placed with the transform stored last. Whole sheets are
 * compared as sorted lists, so the order of painting does not matter there. The tests of single
 * copies call the static drawCopies and read the records in the order they were drawn.
 */
#include "sheetpainter.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <limits>
#include <tuple>

// The sheet painter on a device that records every text it is given, where
// it lands on the page and at what angle; no widget, no printer.
namespace {

struct Drawn
{
    // Filled as text, place and angle in this order; the brace lists that build a Drawn depend on
    // it.
    QString text;
    QPoint at; // the baseline's start on the page, device units
    int angle; // degrees counter-clockwise, 0 to 359
};

bool operator==(const Drawn &a, const Drawn &b)
{
    return a.text == b.text && a.at == b.at && a.angle == b.angle;
}

// Orders by row, then column, then text and angle. All four fields take part, so two lists holding
// the same items sort into the same sequence and can be compared with ==.
bool operator<(const Drawn &a, const Drawn &b)
{
    return std::make_tuple(a.at.y(), a.at.x(), a.text, a.angle) <
           std::make_tuple(b.at.y(), b.at.x(), b.text, b.angle);
}

class RecordingEngine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter hand transforms over instead of emulating them, so
    // drawTextItem receives unmapped points and has to map them itself.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    // Underlines come as polygons; only texts are of interest.
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}

    // Only the parts flagged as changed are taken over; a pen or transform set earlier stays in
    // force for the texts that follow.
    void updateState(const QPaintEngineState &changed) override
    {
        if (changed.state() & DirtyTransform)
            transform = changed.transform();
        if (changed.state() & DirtyPen)
            pen = changed.pen();
    }

    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        const QPointF at = transform.map(p);
        // The y axis points down, so a positive Qt rotation is clockwise and the sign is flipped.
        // For rotate(-90) m12 is -1 and m11 is 0: the arc tangent gives -90, and turn becomes 90.
        const double turn = -qRadiansToDegrees(qAtan2(transform.m12(), transform.m11()));
        // Rounding removes the small errors of sine and cosine. Adding 360 before the remainder
        // keeps the angle out of the negatives: a turn of -45 is stored as 315.
        drawn.append({item.text(), at.toPoint(), (qRound(turn) + 360) % 360});
        fonts.append(item.font());
        colours.append(pen.color());
    }

    // The three lists grow together, one entry per text item, so the same index means the same
    // text in each.
    QList<Drawn> drawn;
    QList<QFont> fonts;
    QList<QColor> colours;

private:
    QTransform transform;
    QPen pen;
};

// A page as large as the form's largest grid, at 96 units per inch.
class RecordingPage : public QPaintDevice
{
public:
    // paintEngine() is const but must return a pointer through which the engine can be changed,
    // hence the mutable member below.
    QPaintEngine *paintEngine() const override { return &engine; }
    // Sorts a copy; engine.drawn itself keeps the order of drawing, which other tests rely on.
    QList<Drawn> sorted() const
    {
        QList<Drawn> drawn = engine.drawn;
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }

    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Width and millimetres have to agree: 1073741823 units at 96 per inch are 284094190 mm.
        // The fixed resolution also makes font sizes independent of the machine's screen.
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return std::numeric_limits<int>::max() / 2;
        case PdmWidthMM:
        case PdmHeightMM:
            return int(std::numeric_limits<int>::max() / 2 / 96.0 * 25.4);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return std::numeric_limits<int>::max();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
};

// One more than this wraps to 0, as unsigned arithmetic defines.
const quint64 maxNumber = std::numeric_limits<quint64>::max();

// Objects of 100 × 120 units, one copy 20 across and 40 down from the corner.
PrintJob smallJob(numbering::Order order, int across, int down, int sheets)
{
    PrintJob job;
    job.start = 1;
    // The production settings stay at their defaults, so the plain rows below, such as 1 2 3, also
    // expect a default job to count by one with nothing added to the number.
    job.grid = {across, down, sheets};
    job.order = order;
    job.stepX = 100;
    job.stepY = 120;
    job.copies = {{20, 40, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 14, true, false, false);
    return job;
}

// Each sheet as rows of space-separated numbers, from the top row down.
using Pages = QList<QStringList>;

// Computes each place from the job's steps and offsets: in a smallJob the number in row 1, column
// 2 (both from 0) lands at 2 × 100 + 20 = 220 across and 1 × 120 + 40 = 160 down. Numbers are
// split at spaces, so a prefix or suffix in the expected rows must not contain one.
QList<Drawn> expectedSheet(const PrintJob &job, const QStringList &rows)
{
    QList<Drawn> sheet;
    for (int row = 0; row < rows.size(); ++row) {
        const QStringList numbers = rows[row].split(QLatin1Char(' '));
        for (int column = 0; column < numbers.size(); ++column)
            for (const NumberCopy &copy : job.copies)
                sheet.append({numbers[column],
                              {column * job.stepX + copy.offsetX, row * job.stepY + copy.offsetY},
                              copy.angle});
    }
    // With several copies the loops do not run in page order: the second copy of one object can
    // lie below the first copy of the next.
    std::sort(sheet.begin(), sheet.end());
    return sheet;
}

// Makes the failure message readable: a 1 at 20 across and 40 down, unturned, becomes 1@20,40/0.
QByteArray describe(const QList<Drawn> &drawn)
{
    QByteArray text;
    for (const Drawn &item : drawn)
        text += item.text.toUtf8() + '@' + QByteArray::number(item.at.x()) + ',' +
                QByteArray::number(item.at.y()) + '/' + QByteArray::number(item.angle) + ' ';
    return text;
}

} // namespace

// Test columns can only carry types known to Qt's meta-type system. The macro specialises a Qt
// template, so it has to stand outside the namespace above.
Q_DECLARE_METATYPE(PrintJob)
Q_DECLARE_METATYPE(Pages)
Q_DECLARE_METATYPE(QVector<NumberCopy>)

class TestSheetPainter : public QObject
{
    Q_OBJECT

private slots:
    void sheetAfterSheet_data();
    void sheetAfterSheet();
    void copiesAtTheirOffsetsAndAngles_data();
    void copiesAtTheirOffsetsAndAngles();
    void farAnchorsKeepTheirPlace_data();
    void farAnchorsKeepTheirPlace();
    void fontAndColourOfTheJob();
};

void TestSheetPainter::sheetAfterSheet_data()
{
    using numbering::Order;
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<Pages>("expected");

    QTest::addRow("across then down") << smallJob(Order::AcrossThenDown, 3, 2, 2)
                                      << Pages{{"1 2 3", "4 5 6"}, {"7 8 9", "10 11 12"}};
    QTest::addRow("down then across") << smallJob(Order::DownThenAcross, 3, 2, 2)
                                      << Pages{{"1 3 5", "2 4 6"}, {"7 9 11", "8 10 12"}};
    // A column runs through both sheets before the next one starts: 1 to 3 on the first sheet, 4
    // to 6 on the second, then 7 back on the first.
    QTest::addRow("down through the stack")
        << smallJob(Order::DownThroughStack, 2, 3, 2)
        << Pages{{"1 7", "2 8", "3 9"}, {"4 10", "5 11", "6 12"}};
    QTest::addRow("one object, three sheets")
        << smallJob(Order::DownThroughStack, 1, 1, 3) << Pages{{"1"}, {"2"}, {"3"}};

    // The width is a minimum: 98 gains a zero, 100 already has three digits.
    PrintJob filled = smallJob(Order::AcrossThenDown, 3, 1, 1);
    filled.start = 98;
    filled.fillWidth = 3;
    QTest::addRow("zero fill") << filled << Pages{{"098 099 100"}};

    PrintJob wrap = smallJob(Order::AcrossThenDown, 2, 1, 2);
    wrap.start = maxNumber;
    QTest::addRow("wrap to zero") << wrap << Pages{{"18446744073709551615 0"}, {"1 2"}};

    // Both copies carry the object's number, so two numbers make four texts.
    PrintJob twoCopies = smallJob(Order::AcrossThenDown, 2, 1, 1);
    twoCopies.copies = {{20, 40, 0}, {120, 80, 90}};
    QTest::addRow("two copies per object") << twoCopies << Pages{{"1 2"}};

    // Each place counts through the whole pile before the next place goes on: 1, 2, 3 on the left,
    // 4, 5, 6 on the right.
    PrintJob stacked = smallJob(Order::StackForCutting, 2, 1, 3);
    QTest::addRow("stack for cutting") << stacked << Pages{{"1 4"}, {"2 5"}, {"3 6"}};

    // Four objects at step 5 give 1, 6, 11 and 16; the second sheet carries on from the first.
    PrintJob labelled = smallJob(Order::AcrossThenDown, 2, 1, 2);
    labelled.fillWidth = 3;
    labelled.production.step = 5;
    labelled.production.prefix = QString::fromUtf8("АА№");
    labelled.production.suffix = QStringLiteral("/26");
    QTest::addRow("step, prefix and suffix, zero fill on the digits")
        << labelled
        << Pages{{QString::fromUtf8("АА№001/26 АА№006/26")},
                 {QString::fromUtf8("АА№011/26 АА№016/26")}};

    // The check characters follow the zero fill and come before the suffix:
    // 0061 and 0071 check with 2 and 1 by Luhn, with 12 and 79 by mod 97-10;
    // 5 checks with 1 by mod 11, 6 with X.
    PrintJob checked = smallJob(Order::AcrossThenDown, 2, 1, 1);
    checked.start = 61;
    checked.fillWidth = 4;
    checked.production.step = 10;
    checked.production.prefix = QString::fromUtf8("№");
    checked.production.suffix = QStringLiteral("/26");
    checked.production.checkDigit = checkdigit::Method::Luhn;
    QTest::addRow("luhn after the zero fill, before the suffix")
        << checked << Pages{{QString::fromUtf8("№00612/26 №00711/26")}};
    // Each row has stored its own copy of the job, so changing the method here leaves the Luhn row
    // alone. For 61, 6100 leaves 86 when divided by 97, and 98 - 86 = 12.
    checked.production.checkDigit = checkdigit::Method::Mod97;
    QTest::addRow("mod 97-10, two digits")
        << checked << Pages{{QString::fromUtf8("№006112/26 №007179/26")}};
    PrintJob mod11 = smallJob(Order::AcrossThenDown, 2, 1, 1);
    mod11.start = 5;
    mod11.production.checkDigit = checkdigit::Method::Mod11;
    QTest::addRow("mod 11, X for 10") << mod11 << Pages{{"51 6X"}};
}

void TestSheetPainter::sheetAfterSheet()
{
    QFETCH(PrintJob, job);
    QFETCH(Pages, expected);

    SheetPainter sheets(job);
    for (int sheet = 0; sheet < expected.size(); ++sheet) {
        // A fresh page for each sheet keeps the records apart, while one SheetPainter serves them
        // all. The painter is declared after the page so that it is destroyed first. Sheets are
        // numbered from 1 in paintSheet.
        RecordingPage page;
        QPainter painter(&page);
        sheets.paintSheet(painter, sheet + 1);
        const QList<Drawn> drawn = page.sorted();
        const QList<Drawn> wanted = expectedSheet(job, expected[sheet]);
        QVERIFY2(drawn == wanted, "sheet " + QByteArray::number(sheet + 1) + ": " +
                                      describe(drawn) + "\nwanted: " + describe(wanted));
    }
}

void TestSheetPainter::copiesAtTheirOffsetsAndAngles_data()
{
    QTest::addColumn<QVector<NumberCopy>>("copies");
    QTest::addColumn<QTransform>("painterTransform");

    const QVector<NumberCopy> turned{{0, 0, 0}, {30, 10, 45}, {5, 60, 90}, {70, 70, 315}};
    QTest::addRow("page corner at the origin") << turned << QTransform();
    // A shift already on the painter must be added to, not replaced: the anchor 1000, 2000 then
    // lands at 1400, 2300.
    QTest::addRow("painter moved beforehand") << turned << QTransform::fromTranslate(400, 300);
    QTest::addRow("one copy, unrotated") << QVector<NumberCopy>{{12, 34, 0}} << QTransform();
}

// Each copy lands at the object's corner plus its own offset, turned
// counter-clockwise about that anchor, and the painter is left as it was.
void TestSheetPainter::copiesAtTheirOffsetsAndAngles()
{
    QFETCH(QVector<NumberCopy>, copies);
    QFETCH(QTransform, painterTransform);

    RecordingPage page;
    QPainter painter(&page);
    painter.setWorldTransform(painterTransform);
    const int x0 = 1000;
    const int y0 = 2000;
    SheetPainter::drawCopies(painter, QStringLiteral("0042"), x0, y0, copies);
    QCOMPARE(painter.worldTransform(), painterTransform);

    // The count is checked first because a failed QCOMPARE leaves the test, which keeps the index
    // below in range. Copies are expected in the order of the list.
    QCOMPARE(page.engine.drawn.size(), copies.size());
    for (int i = 0; i < copies.size(); ++i) {
        const Drawn &drawn = page.engine.drawn[i];
        QCOMPARE(drawn.text, QStringLiteral("0042"));
        QCOMPARE(drawn.at,
                 painterTransform.map(QPoint(x0 + copies[i].offsetX, y0 + copies[i].offsetY)));
        QCOMPARE(drawn.angle, copies[i].angle);
    }
}

void TestSheetPainter::farAnchorsKeepTheirPlace_data()
{
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("y0");
    QTest::addColumn<int>("angle");

    const int limit = 1 << 25; // what Qt's text layout holds
    // With the copy's offset of 100 the anchor is at 33554332, still 100 below the limit; the next
    // rows pass it.
    QTest::addRow("just inside") << limit - 200 << 0 << 0;
    QTest::addRow("far across") << limit + 12345 << 0 << 0;
    QTest::addRow("far across, turned") << limit + 12345 << 0 << 90;
    QTest::addRow("far down") << 0 << limit + 777 << 0;
    // This is 988812198, within both int and the page width. Single-precision coordinates would
    // move in steps of 64 out here, so the exact comparison would notice them.
    QTest::addRow("largest grid, last object") << 98901 * 9998 << 0 << 0;
}

void TestSheetPainter::farAnchorsKeepTheirPlace()
{
    QFETCH(int, x0);
    QFETCH(int, y0);
    QFETCH(int, angle);

    RecordingPage page;
    QPainter painter(&page);
    SheetPainter::drawCopies(painter, QStringLiteral("7"), x0, y0, {{100, 50, angle}});
    QCOMPARE(page.engine.drawn.size(), 1);
    QCOMPARE(page.engine.drawn[0].at, QPoint(x0 + 100, y0 + 50));
    QCOMPARE(page.engine.drawn[0].angle, angle);
}

void TestSheetPainter::fontAndColourOfTheJob()
{
    PrintJob job = smallJob(numbering::Order::AcrossThenDown, 2, 2, 1);
    job.font = numberFont(QStringLiteral("DejaVu Serif"), 21, false, true, true);
    job.color = QColor(200, 30, 40);
    job.copies = {{20, 40, 0}, {50, 50, 180}};

    RecordingPage page;
    QPainter painter(&page);
    SheetPainter sheets(job);
    // Called before the sheet is painted, as the test expects the job's font and colour on the
    // very first text.
    sheets.preparePainter(painter);
    sheets.paintSheet(painter, 1);

    // Four objects with two copies each.
    QCOMPARE(page.engine.fonts.size(), 8);
    for (const QFont &font : page.engine.fonts) {
        QCOMPARE(font.family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(font.pointSize(), 21);
        QCOMPARE(font.weight(), int(QFont::Normal));
        QVERIFY(font.italic());
        QVERIFY(font.underline());
    }
    for (const QColor &colour : page.engine.colours)
        QCOMPARE(colour, QColor(200, 30, 40));
}

// Fonts need a GUI application object, which this main creates.
QTEST_MAIN(TestSheetPainter)
#include "tst_sheetpainter.moc"
