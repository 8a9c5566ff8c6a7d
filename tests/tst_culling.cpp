/*
 * Tests the code that leaves out number copies lying off the paper. The tests go from the parts to
 * the whole: which objects are within reach, whether a walk limited to them keeps order and
 * numbers, how long a number can get, how large its ink is and how many bytes a copy costs. The
 * expected values come from slower means, such as a walk over every object, separate trigonometry
 * or pixels of rendered pages. Finally whole jobs are printed with and without culling, and their
 * pages must read the same.
 */
#include "culling.h"
#include "pdfreader.h"
#include "printjob.h"
#include "sheetpainter.h"
#include "testpdfprinter.h"
#include "workdir.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTest>
#include <QtMath>

#include <tuple>

using culling::Reach;
using culling::Span;
using numbering::Grid;
using numbering::Order;

namespace {

// One object as a walk reports it. Lists of these are compared element by element, so a different
// order fails as surely as a wrong number.
struct Visit
{
    int row;
    int column;
    quint64 number;
    bool operator==(const Visit &other) const
    {
        return std::tie(row, column, number) == std::tie(other.row, other.column, other.number);
    }
};

// Corners of `ink` turned by `angle` about the anchor and moved to `anchor`,
// worked out with sine and cosine rather than QTransform.
QPolygonF turnedCorners(const QRectF &ink, int angle, const QPointF &anchor)
{
    const double radians = qDegreesToRadians(double(angle));
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    QPolygonF corners;
    // At 90 degrees the point (10, 0) goes to (0, −10), straight up from the anchor.
    for (const QPointF &p : {ink.topLeft(), ink.topRight(), ink.bottomRight(), ink.bottomLeft()})
        // Counter-clockwise on paper, whose y grows downwards.
        corners << anchor + QPointF(p.x() * c + p.y() * s, -p.x() * s + p.y() * c);
    return corners;
}

// Prints the job on A4 paper, full page, as the print run does: through the
// sheet painter, or with every copy of every object drawn by drawText.
void printJob(const PrintJob &job, const QString &path, bool culled)
{
    // The printer is declared before the painter so that the painter is destroyed first and ends
    // its work while the printer still exists. The PDF is complete only after this function
    // returns.
    TestPdfPrinter printer(path);
    QPainter painter(&printer);
    SheetPainter sheets(job);
    // Both ways of printing start from the same prepared painter, so a difference between the
    // files comes from the choice of copies.
    sheets.preparePainter(painter);
    QString text;
    for (int sheet = 1; sheet <= job.grid.sheets; ++sheet) {
        // The printer already stands on its first page. A new page before sheet 1 would put a
        // blank one in front.
        if (sheet > 1)
            printer.newPage();
        if (culled) {
            sheets.paintSheet(painter, sheet);
            continue;
        }
        // The reference: no object is skipped, however far off the paper it lies.
        numbering::walkSheet(numberRun(job), sheet, [&](int row, int column, quint64 number) {
            formatLabel(job, number, text);
            SheetPainter::drawCopies(painter, text, column * job.stepX, row * job.stepY,
                                     job.copies);
        });
    }
}

// A job of two sheets numbered from 1, so that a page change is part of each comparison. Steps and
// offsets are in the units of the page, 96 to the inch.
PrintJob cullingJob(int across, int down, int stepX, int stepY, QVector<NumberCopy> copies)
{
    PrintJob job;
    job.start = 1;
    job.grid = {across, down, 2};
    job.order = Order::DownThroughStack;
    job.stepX = stepX;
    job.stepY = stepY;
    job.copies = copies;
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 14, true, false, false);
    return job;
}

} // namespace

Q_DECLARE_METATYPE(PrintJob)
Q_DECLARE_METATYPE(Order)
Q_DECLARE_METATYPE(Grid)
Q_DECLARE_METATYPE(Reach)

class TestCulling : public QObject
{
    Q_OBJECT

private slots:
    void walkReachKeepsOrderAndNumbers_data();
    void walkReachKeepsOrderAndNumbers();
    void hundredMillionObjectsVisitOnlyThePaper();
    void longestNumberLength_data();
    void longestNumberLength();
    void copyReachMatchesEveryObject_data();
    void copyReachMatchesEveryObject();
    void inkRectHoldsTheInk_data();
    void inkRectHoldsTheInk();
    void pageBytesPerCopyBoundsTheWriter_data();
    void pageBytesPerCopyBoundsTheWriter();
    void culledPagesEqualUnculled_data();
    void culledPagesEqualUnculled();
};

void TestCulling::walkReachKeepsOrderAndNumbers_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<Reach>("reach");
    // Both ends of a span are included: rows 0 to 3 and columns 0 to 4 are the whole sheet of 5 ×
    // 4 objects. A default Reach holds nothing and must give no visits.
    const QList<std::pair<const char *, Reach>> reaches = {
        {"inner block", Reach{Span{1, 2}, Span{1, 3}}},
        {"top row", Reach{Span{0, 0}, Span{0, 4}}},
        {"last column", Reach{Span{0, 3}, Span{4, 4}}},
        {"one object", Reach{Span{3, 3}, Span{2, 2}}},
        {"whole sheet", Reach{Span{0, 3}, Span{0, 4}}},
        {"nothing", Reach{}},
    };
    // Each order is paired with each reach, since every order crosses the edges of a block in its
    // own way.
    for (const numbering::OrderDefinition &order : numbering::orders())
        for (const auto &reach : reaches)
            QTest::addRow("order %d, %s", int(order.order), reach.first)
                << order.order << reach.second;
}

// Over three sheets of 5 × 4 objects, with a step and lifts of two sheets,
// the objects within the reach come in the order and with the numbers of the
// full walk.
void TestCulling::walkReachKeepsOrderAndNumbers()
{
    QFETCH(Order, order);
    QFETCH(Reach, reach);
    numbering::Run run;
    run.order = order;
    run.grid = {5, 4, 3};
    // The start is 26 below 2^64: eight steps of 3 stay below it, and the ninth gives 1.
    run.start = 18446744073709551590u; // wraps on the second sheet
    run.step = 3;
    run.liftSheets = 2;
    for (int sheet = 1; sheet <= run.grid.sheets; ++sheet) {
        QList<Visit> expected;
        // The full walk filtered by the reach gives the expected visits, in their order.
        numbering::walkSheet(run, sheet, [&](int row, int column, quint64 number) {
            if (reach.contains(row, column))
                expected.append({row, column, number});
        });
        QList<Visit> visited;
        culling::walkReach(numbering::sheetNumbers(run, sheet), reach,
                           [&](int row, int column, quint64 number) {
                               visited.append({row, column, number});
                           });
        // The count is compared first: it also checks Reach::count, and a wrong number of visits
        // is reported with both figures.
        QCOMPARE(visited.size(), int(reach.count()));
        QVERIFY(visited == expected);
    }
}

// The largest sheet the form allows, objects of 0.5 cm: the copies that can
// reach A4 paper are a few thousand, and only they are visited.
void TestCulling::hundredMillionObjectsVisitOnlyThePaper()
{
    const Grid grid{9999, 9999, 2};
    const QRectF paper(0, 0, 794, 1123);
    // Turned by 90, the ink spans −20 to 10 across and −76 to 4 down from its anchor. Column c
    // starts at 18c − 2, so columns 0 to 44 reach a width of 794; row r starts at 18r − 40, so
    // rows 0 to 64 reach a height of 1123. That makes 45 · 65 = 2925 objects.
    const Reach reach =
        culling::copyReach(QRectF(-4, -20, 80, 30), 18, 36, 90, 18, 18, grid, paper);
    QVERIFY(!reach.isEmpty());
    QVERIFY(reach.count() < 5000);
    QCOMPARE(reach.rows.first, 0);
    QCOMPARE(reach.columns.first, 0);
    // A full walk would pass 99,980,001 objects for each order, so the numbers are checked against
    // numberAt rather than against walkSheet.
    for (const numbering::OrderDefinition &order : numbering::orders()) {
        quint64 visits = 0;
        quint64 lastNumber = 0;
        numbering::Run run;
        run.order = order.order;
        run.start = 1;
        run.grid = grid;
        culling::walkReach(
            numbering::sheetNumbers(run, 2), reach, [&](int row, int column, quint64 number) {
                ++visits;
                lastNumber = number;
                // The walk counts rows and columns from 0, numberAt from 1.
                QCOMPARE(number, numbering::numberAt(order.order, 1, grid, 2, row + 1, column + 1));
            });
        QCOMPARE(visits, reach.count());
        QVERIFY(lastNumber > 0);
    }
}

void TestCulling::longestNumberLength_data()
{
    QTest::addColumn<quint64>("start");
    QTest::addColumn<quint64>("count");
    QTest::addColumn<int>("fill");
    QTest::addColumn<quint64>("step");
    QTest::addColumn<int>("length");
    QTest::addRow("1 to 9") << quint64(1) << quint64(9) << 0 << quint64(1) << 1;
    QTest::addRow("1 to 10") << quint64(1) << quint64(10) << 0 << quint64(1) << 2;
    // The numbers are 1, 3, 5, 7 and 9; the step of 2 never reaches 10.
    QTest::addRow("1 to 10 by 2") << quint64(1) << quint64(5) << 0 << quint64(2) << 1;
    QTest::addRow("1 to 11 by 2") << quint64(1) << quint64(6) << 0 << quint64(2) << 2;
    QTest::addRow("zero fill wider") << quint64(5) << quint64(1) << 3 << quint64(1) << 3;
    QTest::addRow("zero fill narrower") << quint64(12345) << quint64(1) << 3 << quint64(1) << 5;
    QTest::addRow("largest run from 0")
        << quint64(0) << quint64(99980001) * 9999 << 0 << quint64(1) << 12; // up to 999700029998
    // The first number is the longest here, as the second wraps to 0. Looking at the last number
    // alone would give 1.
    QTest::addRow("wraps to 0") << quint64(18446744073709551615u) << quint64(2) << 0 << quint64(1)
                                << 20;
    // The third number passes 2^64 and wraps to 8. The expected 20 is the length of the largest
    // 64-bit number: for a run that wraps, the result is an upper bound, not the length of a
    // number that occurs.
    QTest::addRow("a step past the largest")
        << quint64(10) << quint64(3) << 0 << quint64(9223372036854775807u) << 20;
    QTest::addRow("zero fill of 99") << quint64(0) << quint64(1) << 99 << quint64(1) << 99;
}

void TestCulling::longestNumberLength()
{
    QFETCH(quint64, start);
    QFETCH(quint64, count);
    QFETCH(int, fill);
    QFETCH(quint64, step);
    QFETCH(int, length);
    QCOMPARE(numbering::longestNumberLength(start, count, fill, step), length);
}

void TestCulling::copyReachMatchesEveryObject_data()
{
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("stepX");
    QTest::addColumn<int>("stepY");
    // 40 × 40 objects on paper of 200 × 300 units.
    QTest::addRow("overhangs right and bottom") << 5 << 20 << 0 << 9 << 11;
    // The ink spans −57 to 3 down from its anchor, so the first row crosses the top edge. Columns
    // 0 to 7 and all 40 rows are in reach.
    QTest::addRow("turned 90, overhangs the top") << 0 << 0 << 90 << 30 << 7;
    QTest::addRow("turned 180, overhangs the left") << 0 << 5 << 180 << 3 << 40;
    QTest::addRow("turned 45") << 7 << 3 << 45 << 13 << 17;
    QTest::addRow("turned 315, offsets far out") << 190 << 290 << 315 << 6 << 6;
    QTest::addRow("turned 225, big steps") << 2 << 2 << 225 << 150 << 280;
    // With a step of 0 all columns lie in one place, so they are in reach together or not at all.
    // Here all 40 are, with rows 0 to 25. A division by the step would fail in this case.
    QTest::addRow("objects of width 0") << 10 << 10 << 0 << 0 << 12;
    // The ink starts at 397, right of the paper's 200, so the reach is empty.
    QTest::addRow("objects of size 0, off the paper") << 400 << 10 << 0 << 0 << 0;
    // All 1600 objects share one place on the paper and must all be counted.
    QTest::addRow("objects of size 0, on the paper") << 100 << 100 << 270 << 0 << 0;
}

// Every object whose turned ink rectangle meets the paper is in the reach,
// and no other.
void TestCulling::copyReachMatchesEveryObject()
{
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    QFETCH(int, angle);
    QFETCH(int, stepX);
    QFETCH(int, stepY);
    const Grid grid{40, 40, 1};
    const QRectF paper(0, 0, 200, 300);
    const QRectF ink(-3, -20, 60, 26);
    const Reach reach = culling::copyReach(ink, offsetX, offsetY, angle, stepX, stepY, grid, paper);
    int onPaper = 0;
    for (int row = 0; row < grid.down; ++row)
        for (int column = 0; column < grid.across; ++column) {
            const QPointF anchor(column * stepX + offsetX, row * stepY + offsetY);
            // The upright box around the turned corners decides, not the turned rectangle itself.
            // At 45 degrees the box is larger, so an object may count although its ink rectangle
            // misses a corner of the paper.
            const QRectF box = turnedCorners(ink, angle, anchor).boundingRect();
            // Touching an edge counts as meeting the paper. The small allowance absorbs rounding,
            // as the cosine of 90 degrees does not come out as exactly 0.
            const bool meets = box.right() >= -1e-9 && box.left() <= paper.width() + 1e-9 &&
                               box.bottom() >= -1e-9 && box.top() <= paper.height() + 1e-9;
            onPaper += meets;
            // Equality tests both directions: no object on the paper is missed and none off it is
            // included.
            QVERIFY2(reach.contains(row, column) == meets,
                     qPrintable(QStringLiteral("row %1 column %2").arg(row).arg(column)));
        }
    QCOMPARE(reach.count(), quint64(onPaper));
}

void TestCulling::inkRectHoldsTheInk_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("length");
    const QFont bold = numberFont(QStringLiteral("DejaVu Sans"), 14, true, false, false);
    const QFont underlinedItalic =
        numberFont(QStringLiteral("Nimbus Roman"), 30, false, true, true);
    QFont script(QStringLiteral("Z003"), 48);
    QFont tiny(QStringLiteral("DejaVu Serif"), 4);
    QTest::addRow("DejaVu Sans bold 14, 6 digits") << bold << 6;
    QTest::addRow("Nimbus Roman italic underlined 30, 3 digits") << underlinedItalic << 3;
    QTest::addRow("Z003 48, 2 digits") << script << 2;
    QTest::addRow("DejaVu Serif 4, 20 digits") << tiny << 20;
}

// Numbers of the longest length, all digits in turn, printed at every angle
// over one anchor: all their ink lies in the turned ink rectangle, and the
// rectangle is not so large that it would keep far copies.
void TestCulling::inkRectHoldsTheInk()
{
    QFETCH(QFont, font);
    QFETCH(int, length);
    WorkDir dir;
    const QString path = dir.file(QStringLiteral("ink.pdf"));
    TestPdfPrinter printer(path);
    const QRectF ink = culling::numberInkRect(font, &printer, length);
    const QFontMetricsF metrics(font, &printer);
    // Without these upper limits a huge rectangle would pass the test below while culling nothing.
    QVERIFY(ink.height() < 2.5 * metrics.height());
    QVERIFY(ink.width() < length * metrics.maxWidth() + 2 * metrics.height());

    QStringList texts;
    // A row of one repeated digit shows each digit in the first and last place, where its ink may
    // stick out furthest.
    for (char16_t digit = u'0'; digit <= u'9'; ++digit)
        texts << QString(length, QChar(digit));
    texts << QStringLiteral("0123456789").repeated(3).left(length);
    const int angles[] = {0, 45, 90, 135, 180, 225, 270, 315};
    // The middle of the page leaves room for the text in every direction.
    const QPointF anchor(printer.width() / 2, printer.height() / 2);
    QPainter painter(&printer);
    painter.setFont(font);
    for (const int angle : angles) {
        // Each angle gets its own page, so the page index below is also the index into angles.
        if (angle != angles[0])
            printer.newPage();
        // The origin moves first, then the axes turn about it; the other order would swing the
        // anchor round the page's corner. QPainter turns clockwise for positive angles, hence the
        // minus to match turnedCorners.
        painter.translate(anchor);
        painter.rotate(-angle);
        for (const QString &text : texts)
            painter.drawText(QPointF(0, 0), text);
        // Otherwise the next angle would add to this one.
        painter.resetTransform();
    }
    // Ending the painter completes the file, which is read next. The printer stays for its
    // resolution.
    painter.end();

    for (int page = 0; page < int(std::size(angles)); ++page) {
        // One pixel per device unit; a pixel counts by its centre, give or take one.
        const QImage image = pdf::renderPage(path, page, printer.resolution());
        const QList<QPoint> points = pdf::inkPoints(image);
        // A blank page would pass the loop below without testing anything.
        QVERIFY(!points.isEmpty());
        const QPolygonF box = turnedCorners(ink.adjusted(-1, -1, 1, 1), angles[page], anchor);
        for (const QPoint &point : points)
            QVERIFY2(box.containsPoint(QPointF(point) + QPointF(0.5, 0.5), Qt::OddEvenFill),
                     qPrintable(QStringLiteral("ink at %1,%2 outside the rectangle at %3°")
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(angles[page])));
    }
}

void TestCulling::pageBytesPerCopyBoundsTheWriter_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("angle");
    // How many times each digit is expected to be written to the page: twice for the font whose
    // bold is made up, otherwise once.
    QTest::addColumn<int>("glyphWrites");
    const QFont bold = numberFont(QStringLiteral("DejaVu Sans"), 14, true, false, false);
    const QFont madeUpBold = numberFont(QStringLiteral("Z003"), 14, true, false, false);
    QTest::addRow("one digit") << QFont(QStringLiteral("DejaVu Sans"), 14) << 1 << 0 << 1;
    QTest::addRow("bold, 20 digits, turned 90") << bold << 20 << 90 << 1;
    QTest::addRow("made-up bold, 5 digits") << madeUpBold << 5 << 0 << 2;
    QTest::addRow("99 digits, turned 45")
        << QFont(QStringLiteral("DejaVu Serif"), 14) << 99 << 45 << 1;
}

// The page content that copies add to a page, read from the file, is never
// more than the estimate and not far below it.
void TestCulling::pageBytesPerCopyBoundsTheWriter()
{
    QFETCH(QFont, font);
    QFETCH(int, length);
    QFETCH(int, angle);
    QFETCH(int, glyphWrites);
    WorkDir dir;
    // Prints the given number of copies on one page and returns the size of its drawing operators.
    // The file is named by the count, so the two calls below don't share one.
    auto contentBytes = [&](int copies) {
        const QString path = dir.file(QStringLiteral("%1.pdf").arg(copies));
        TestPdfPrinter printer(path);
        QPainter painter(&printer);
        painter.setFont(font);
        const QString text = QStringLiteral("0123456789").repeated(10).left(length);
        for (int copy = 0; copy < copies; ++copy) {
            // The copies spread over 300 columns, so the coordinates written vary in their digits.
            painter.translate(100 + copy % 300, 100 + copy / 300);
            painter.rotate(-angle);
            painter.drawText(QPointF(0, 0), text);
            painter.resetTransform();
        }
        painter.end();
        return pdf::drawingOperators(path).size();
    };
    QPrinter printer(QPrinter::ScreenResolution);
    QCOMPARE(culling::glyphWritesPerDigit(font, &printer), glyphWrites);
    // What a page holds besides the copies is in both sizes and cancels out, which leaves the cost
    // of 1000 copies.
    const double perCopy = (contentBytes(1001) - contentBytes(1)) / 1000.0;
    const quint64 estimate = culling::pageBytesPerCopy(length, glyphWrites);
    // If a copy takes 100 bytes, estimates from 100 up to just under 160 pass.
    QVERIFY2(
        perCopy <= estimate && estimate < 1.6 * perCopy,
        qPrintable(QStringLiteral("%1 bytes per copy, estimated %2").arg(perCopy).arg(estimate)));
}

void TestCulling::culledPagesEqualUnculled_data()
{
    QTest::addColumn<PrintJob>("job");
    // Whether at least one copy lies wholly off the paper, which decides how the sizes of the two
    // files must compare.
    QTest::addColumn<bool>("someLeftOut");
    // A4 at 96 units per inch: 794 × 1123 units.
    QTest::addRow("overhangs the right side") << cullingJob(12, 3, 100, 120, {{20, 40, 0}}) << true;
    // Rows 12 and 13 have their anchors at 1240 and 1340, well below the paper's 1123.
    QTest::addRow("overhangs the bottom") << cullingJob(3, 14, 100, 100, {{20, 40, 0}}) << true;
    QTest::addRow("turned 180, overhangs left and top")
        << cullingJob(3, 3, 200, 200, {{5, 5, 180}, {100, 100, 0}}) << false;
    QTest::addRow("turned copies at every edge")
        << cullingJob(10, 12, 90, 110, {{3, 3, 45}, {60, 20, 90}, {10, 100, 270}, {80, 90, 315}})
        << true;
    // The first copy starts 20 units from the right edge and runs off it. The second has its
    // anchor 4 units below the paper but, turned by 90, runs up onto it, so testing anchors alone
    // would lose it.
    PrintJob half = cullingJob(1, 1, 0, 0, {{794 - 20, 500, 0}, {400, 1123 + 4, 90}});
    half.start = 123456;
    QTest::addRow("copies half on the paper") << half << false;
    // All 2500 objects lie in one place: their copies at 900 are off the paper, those at 40 on it.
    QTest::addRow("objects of size 0 off and on the paper")
        << cullingJob(50, 50, 0, 0, {{900, 40, 0}, {40, 40, 0}}) << true;
    // A long prefix reaches the paper from objects whose digits alone would not.
    PrintJob labelled = cullingJob(12, 12, 100, 100, {{-150, 40, 0}, {60, 60, 180}});
    labelled.order = Order::StackForCutting;
    labelled.production.prefix = QString::fromUtf8("Серия АА №");
    labelled.production.suffix = QStringLiteral("/2026");
    QTest::addRow("text around the number") << labelled << true;
}

// Pages with copies left out read the same, word for word and place for
// place, as pages with every copy drawn.
void TestCulling::culledPagesEqualUnculled()
{
    QFETCH(PrintJob, job);
    QFETCH(bool, someLeftOut);
    WorkDir dir;
    const QString culled = dir.file(QStringLiteral("culled.pdf"));
    const QString whole = dir.file(QStringLiteral("whole.pdf"));
    // The same job is printed both ways, so the second file is the measure for the first.
    printJob(job, culled, true);
    printJob(job, whole, false);

    const QList<pdf::Page> culledPages = pdf::readPages(culled);
    const QList<pdf::Page> wholePages = pdf::readPages(whole);
    QCOMPARE(culledPages.size(), job.grid.sheets);
    QCOMPARE(wholePages.size(), job.grid.sheets);
    for (int page = 0; page < wholePages.size(); ++page) {
        const QList<pdf::Word> &expected = wholePages[page].words;
        const QList<pdf::Word> &found = culledPages[page].words;
        // Two empty pages would agree without proving anything.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(found.size(), expected.size());
        // Words are paired by their index, so the order in which they are read must agree too.
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(found[i].text, expected[i].text);
            QCOMPARE(found[i].box, expected[i].box);
        }
    }
    const int culledSize = pdf::drawingOperators(culled).size();
    const int wholeSize = pdf::drawingOperators(whole).size();
    // Equal words alone would not show that anything was culled, since a painter drawing every
    // copy passes as well. The smaller size shows it; where all copies touch the paper, equal
    // sizes show that none was dropped.
    if (someLeftOut)
        QVERIFY(culledSize < wholeSize);
    else
        QCOMPARE(culledSize, wholeSize);
}

// Fonts and painting need an application object, which this macro creates before the tests run.
QTEST_MAIN(TestCulling)
#include "tst_culling.moc"
