/*
 * Checks, on images instead of a printer, how faulty copies are counted and marked, how the object
 * grid is outlined, and how a run is put into words. The drawing tests paint a job built by
 * ticketJob onto a fresh a4Page, then compare the returned counts or search chosen areas for
 * pixels of one colour. The wording tests need no page: they compare the whole Russian text made
 * from a job or a count. A slot ending in _data feeds its rows to the slot named without that
 * ending, and no state passes from one test to another.
 */
#include "runsummary.h"
#include "sheetcheck.h"
#include "sheetpainter.h"

#include <QImage>
#include <QPainter>
#include <QTest>

// The outlines of the objects and the check of copies that run off their
// object or the paper, on an A4 image at the printer's 96 units per inch.
namespace {

QImage a4Page()
{
    // 210 × 297 mm at 96 pixels per inch, so one unit of a job is one pixel and expected positions
    // can be compared directly. The pixels of a new QImage are undefined until the fill below.
    QImage page(794, 1123, QImage::Format_RGB32);
    // Fonts sized in points are scaled by this resolution: 3780 per metre makes 14 pt about 18.7
    // pixels. At another resolution the digits would change height and the expected counts would
    // no longer hold.
    page.setDotsPerMeterX(3780); // 96 dpi
    page.setDotsPerMeterY(3780);
    page.fill(Qt::white);
    return page;
}

// Objects of 100 × 120 units, 3 across and 2 down, numbers 1 to 6 in
// DejaVu Sans at 14 pt, whose digits stand about 14 units above the baseline.
PrintJob ticketJob(QVector<NumberCopy> copies)
{
    PrintJob job;
    job.start = 1;
    job.grid = {3, 2, 1};
    job.stepX = 100;
    job.stepY = 120;
    // Each copy is {x, y, angle}: where its baseline starts, counted from the object's top left
    // corner, and its turn in degrees. Every object repeats the whole list, so {20, 60, 0} puts
    // the middle copy of the second row at 120, 180.
    job.copies = copies;
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 14, false, false, false);
    return job;
}

bool isColour(QRgb pixel, const QColor &colour)
{
    // Near matches count, because smoothed edges blend with the paper: each channel may differ by
    // up to 39.
    return qAbs(qRed(pixel) - colour.red()) < 40 && qAbs(qGreen(pixel) - colour.green()) < 40 &&
           qAbs(qBlue(pixel) - colour.blue()) < 40;
}

int pixelsOf(const QImage &page, const QColor &colour, const QRect &area)
{
    int count = 0;
    // Clipped first, since QImage::pixel is not valid outside the image. An area that misses the
    // page gives an empty rectangle and a count of 0.
    const QRect inside = area & page.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += isColour(page.pixel(x, y), colour);
    return count;
}

// The left edges of the runs of `colour` on row `y`.
QList<int> runsOnRow(const QImage &page, const QColor &colour, int y)
{
    QList<int> runs;
    bool inRun = false;
    for (int x = 0; x < page.width(); ++x) {
        const bool on = isColour(page.pixel(x, y), colour);
        // Only the step from another colour into this one is recorded, so a line several pixels
        // thick gives one entry. A line on the page's very edge counts too, as the scan starts
        // outside a run.
        if (on && !inRun)
            runs.append(x);
        inRun = on;
    }
    return runs;
}

} // namespace

// Lets a PrintJob be stored in a test table: addColumn and QFETCH need the type known to Qt's
// meta-type system, so this stands before their first use.
Q_DECLARE_METATYPE(PrintJob)

class TestSheetCheck : public QObject
{
    Q_OBJECT

private slots:
    void counts_data();
    void counts();
    void marksOnlyAroundFaultyCopies();
    void outlinesAlongTheGrid_data();
    void outlinesAlongTheGrid();
    void outlinesFromTheSheetPainterOnlyWhenAsked();
    void countTexts_data();
    void countTexts();
    void jobName_data();
    void jobName();
    void runSummary_data();
    void runSummary();
};

void TestSheetCheck::counts_data()
{
    // Names and types of the columns must match the QFETCH lines of counts(). Values are checked
    // against the column's type, hence quint64(0) and not a plain 0.
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<quint64>("offPaper");
    QTest::addColumn<quint64>("offObject");

    QTest::addRow("all inside") << ticketJob({{20, 60, 0}}) << quint64(0) << quint64(0);
    // The baseline 4 units down: the first row is cut by the paper's top
    // edge, and every copy reaches up into the object above it.
    QTest::addRow("first row cut by the top edge")
        << ticketJob({{20, 4, 0}}) << quint64(3) << quint64(6);
    // 120 across is 20 units into the neighbour of a 100-unit object. The last column's copies
    // start at 320, still well inside the paper's 794, so none is off the paper.
    QTest::addRow("into the next object") << ticketJob({{120, 60, 0}}) << quint64(0) << quint64(6);
    QTest::addRow("two positions, one faulty")
        << ticketJob({{20, 60, 0}, {120, 60, 0}}) << quint64(0) << quint64(6);
    // Turned 90°, the digits' tops point left: 4 units in, they cross the
    // object's left edge, which in the first column is the paper's.
    QTest::addRow("turned, across the left edge")
        << ticketJob({{4, 100, 90}}) << quint64(2) << quint64(6);
    QTest::addRow("turned, inside") << ticketJob({{20, 100, 90}}) << quint64(0) << quint64(0);

    PrintJob wide = ticketJob({{20, 60, 0}});
    // The two counts are independent: the 9991 copies beyond the paper still lie within their own
    // objects, so they add nothing to offObject.
    wide.grid = {9999, 1, 1}; // columns 8 on start at 800, beyond the paper's 794
    QTest::addRow("9999 columns, 8 on the paper") << wide << quint64(9999 - 8) << quint64(0);

    PrintJob lastRowCut = ticketJob({{20, 60, 0}});
    // Row 8 has its baseline at 1020 and still fits; only the tenth row, number 9 from zero, is
    // lost.
    lastRowCut.grid = {1, 10, 1}; // row 9 has its baseline at 1140, below the paper's 1123
    lastRowCut.stepY = 120;
    QTest::addRow("rows below the paper") << lastRowCut << quint64(1) << quint64(0);

    PrintJob point = ticketJob({{20, 40, 0}});
    // With no step all six copies land on the same spot, and an object without area can hold none
    // of them. Each is still counted, giving 6 and not 1.
    point.stepX = 0;
    point.stepY = 0;
    QTest::addRow("objects of size 0") << point << quint64(0) << quint64(6);

    // The baseline 1 unit above the object's bottom edge: the digits fit,
    // their underline (at this size from 0.4 to 1.4 units below) does not.
    PrintJob low = ticketJob({{20, 119, 0}});
    QTest::addRow("low, not underlined") << low << quint64(0) << quint64(0);
    // The row above keeps its own copy of the job, so changing the font here affects only the next
    // row.
    low.font.setUnderline(true);
    QTest::addRow("low, underlined") << low << quint64(0) << quint64(6);
}

void TestSheetCheck::counts()
{
    QFETCH(PrintJob, job);
    QFETCH(quint64, offPaper);
    QFETCH(quint64, offObject);
    QImage page = a4Page();
    QPainter painter(&page);
    CopyCheck check(job);
    // The last argument asks for marks to be drawn. They are off here, as only the returned counts
    // matter.
    const CopyFaults faults = check.checkSheet(painter, 1, false);
    QCOMPARE(faults.offPaper, offPaper);
    QCOMPARE(faults.offObject, offObject);
}

// Position 1 is cut by the top edge in the first row and reaches into the
// object above in the second; position 2 sits well inside.
void TestSheetCheck::marksOnlyAroundFaultyCopies()
{
    const PrintJob job = ticketJob({{20, 4, 0}, {20, 90, 0}});
    QImage unmarked = a4Page();
    QImage marked = a4Page();
    for (QImage *page : {&unmarked, &marked}) {
        QPainter painter(page);
        CopyCheck check(job);
        // The same sheet is checked twice, with marks asked for only on the second image, so any
        // mark colour there comes from that argument.
        check.checkSheet(painter, 1, page == &marked);
    }
    QCOMPARE(pixelsOf(unmarked, markColor, unmarked.rect()), 0);
    for (int column = 0; column < 3; ++column) {
        // With digits about 14 high, position 1 covers rows 0 to 4 and 110 to 124, and position 2
        // rows 76 to 90 and 196 to 210. The four areas below each take in one of these bands with
        // a margin around it, so a mark round the wrong copy is noticed.
        const int x0 = column * 100;
        QVERIFY2(pixelsOf(marked, markColor, QRect(x0 + 10, 0, 50, 10)) > 0, "row 1, cut");
        QVERIFY2(pixelsOf(marked, markColor, QRect(x0 + 10, 104, 50, 22)) > 0, "row 2, spills");
        QCOMPARE(pixelsOf(marked, markColor, QRect(x0 + 10, 70, 50, 26)), 0);
        QCOMPARE(pixelsOf(marked, markColor, QRect(x0 + 10, 190, 50, 26)), 0);
    }
}

void TestSheetCheck::outlinesAlongTheGrid_data()
{
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("across");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("down");

    PrintJob tickets = ticketJob({{20, 60, 0}});
    // Row 60 and column 50 run between the grid's lines and cross only those at right angles to
    // them. Three columns have four edges and two rows have three, the outer ones included.
    QTest::addRow("3 × 2") << tickets << 60 << QList<int>{0, 100, 200, 300} << 50
                           << QList<int>{0, 120, 240};
    PrintJob huge = tickets;
    huge.grid = {9999, 9999, 1};
    huge.stepX = 300;
    huge.stepY = 500;
    // Only lines on the paper are expected: 900 would be past the width of 794, and 1500 past the
    // height of 1123.
    QTest::addRow("9999 × 9999, beyond the paper")
        << huge << 60 << QList<int>{0, 300, 600} << 50 << QList<int>{0, 500, 1000};
}

// Each line of the grid shows as one run of the outline's colour where a
// row or a column of the page crosses it, and nothing beyond the grid.
void TestSheetCheck::outlinesAlongTheGrid()
{
    QFETCH(PrintJob, job);
    QFETCH(int, row);
    QFETCH(QList<int>, across);
    QFETCH(int, column);
    QFETCH(QList<int>, down);
    QImage page = a4Page();
    {
        QPainter painter(&page);
        // The inner block ends the painter before the page is read.
        drawObjectOutlines(painter, job);
    }
    const QList<int> runsAcross = runsOnRow(page, outlineColor, row);
    // A failed comparison leaves the test, so the loop below can index both lists by the same i.
    QCOMPARE(runsAcross.size(), across.size());
    for (int i = 0; i < across.size(); ++i)
        QVERIFY2(qAbs(runsAcross[i] - across[i]) <= 1, qPrintable(QString::number(runsAcross[i])));
    // Turning and then mirroring swaps x and y, so runsOnRow can scan a column. The pixel at 50,
    // 120 goes to 1002, 50 by the turn and to 120, 50 by the mirroring, which puts the line's
    // height in the place of x.
    const QList<int> runsDown = runsOnRow(
        page.transformed(QTransform().rotate(90)).mirrored(true, false), outlineColor, column);
    QCOMPARE(runsDown.size(), down.size());
    for (int i = 0; i < down.size(); ++i)
        QVERIFY2(qAbs(runsDown[i] - down[i]) <= 1, qPrintable(QString::number(runsDown[i])));
}

void TestSheetCheck::outlinesFromTheSheetPainterOnlyWhenAsked()
{
    for (bool outlines : {false, true}) {
        PrintJob job = ticketJob({{20, 60, 0}});
        job.outlines = outlines;
        QImage page = a4Page();
        {
            QPainter painter(&page);
            SheetPainter sheets(job);
            // The painter is prepared once, before the first sheet is painted on it.
            sheets.preparePainter(painter);
            sheets.paintSheet(painter, 1);
        }
        // This square straddles the edge at x = 100 between the first two objects, below the
        // digits of the first row, so the outline is what can colour it.
        QCOMPARE(pixelsOf(page, outlineColor, QRect(95, 100, 10, 10)) > 0, outlines);
        QVERIFY(pixelsOf(page, Qt::black, page.rect()) > 0); // the numbers all the same
    }
}

void TestSheetCheck::countTexts_data()
{
    QTest::addColumn<quint64>("count");
    QTest::addColumn<QString>("offPaper");
    QTest::addColumn<QString>("offObject");
    const QString many = QStringLiteral("%1 номеров выходят за край листа|%1 номеров выходят за "
                                        "свой объект");
    const QString few = QStringLiteral("%1 номера выходят за край листа|%1 номера выходят за "
                                       "свой объект");
    const QString one = QStringLiteral("%1 номер выходит за край листа|%1 номер выходит за "
                                       "свой объект");
    const auto row = [](quint64 count, const QString &texts, const QString &shown) {
        // arg() replaces both %1 in one call, so the number stands in each half before the text is
        // split into its two expected sentences.
        const QStringList pair = texts.arg(shown).split(QLatin1Char('|'));
        QTest::addRow("%s", qPrintable(shown)) << count << pair[0] << pair[1];
    };
    row(0, many, "0");
    row(1, one, "1");
    row(2, few, "2");
    row(4, few, "4");
    row(5, many, "5");
    // The last digit picks the form, except that 11 to 14 at the end take the plural: 21 reads
    // like 1 and 22 like 2, but 11, 12, 111 and 112 read like 5.
    row(11, many, "11");
    row(12, many, "12");
    row(14, many, "14");
    row(21, one, "21");
    row(22, few, "22");
    row(40, many, "40");
    row(111, many, "111");
    row(112, many, "112");
    row(1001, one, QStringLiteral("1\u00a0001"));
    row(99997500, many, QStringLiteral("99\u00a0997\u00a0500"));
}

void TestSheetCheck::countTexts()
{
    QFETCH(quint64, count);
    QFETCH(QString, offPaper);
    QFETCH(QString, offObject);
    QCOMPARE(offPaperText(count), offPaper);
    QCOMPARE(offObjectText(count), offObject);
}

void TestSheetCheck::jobName_data()
{
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<QString>("name");

    PrintJob tickets;
    tickets.start = 1;
    tickets.fillWidth = 6;
    // 4 × 10 objects on 12 sheets make 480 numbers, filled with zeros to six digits.
    tickets.grid = {4, 10, 12};
    QTest::addRow("zero fill") << tickets << QStringLiteral("Листомер: 000001–000480");
    tickets.profileName = QStringLiteral("Билеты");
    QTest::addRow("from a profile") << tickets << QStringLiteral("Листомер: Билеты, 000001–000480");
    PrintJob through = tickets;
    through.profileName.clear();
    through.fillWidth = 0;
    through.order = numbering::Order::DownThroughStack;
    // 480 numbers from 95 end at 574; the order of filling does not alter the ends of the range.
    through.start = 95;
    QTest::addRow("through the stack, no fill") << through << QStringLiteral("Листомер: 95–574");
    PrintJob wrap;
    // Two below 2^64, so the second number is the largest a quint64 holds and the third wraps
    // round to 0. The name shows the wrapped end as it is.
    wrap.start = 18446744073709551614u;
    wrap.grid = {3, 1, 1};
    QTest::addRow("past the largest number")
        << wrap << QStringLiteral("Листомер: 18446744073709551614–0");
    PrintJob single;
    single.start = 7;
    single.fillWidth = 3;
    QTest::addRow("one number") << single << QStringLiteral("Листомер: 007");
    PrintJob percent = single;
    percent.profileName = QStringLiteral("100%1");
    // newRow takes the row's name literally, while addRow would read the % as a printf format. The
    // profile's own %1 must also come through unchanged, not be taken for a place to fill in.
    QTest::newRow("a profile name with %1") << percent << QStringLiteral("Листомер: 100%1, 007");
    PrintJob raffle;
    raffle.start = 1;
    raffle.fillWidth = 5;
    raffle.grid = {2, 2, 1250};
    raffle.order = numbering::Order::StackForCutting;
    raffle.production.stackSheets = 250;
    raffle.production.prefix = QString::fromUtf8("Серия АА №");
    QTest::addRow("stacks with lifts and a prefix")
        << raffle << QString::fromUtf8("Листомер: Серия АА №00001–05000");
    PrintJob reprint = tickets;
    reprint.profileName.clear();
    // Sheets 3 and 4 hold the 81st to the 160th number: 1 + 80 × 2 = 161 and 1 + 159 × 2 = 319.
    // Printing the last sheet first does not turn the range round, and the suffix stands once,
    // after its end.
    reprint.production.step = 2;
    reprint.production.suffix = QStringLiteral("/2026");
    reprint.firstSheet = 3;
    reprint.lastSheet = 4;
    reprint.production.reverseSheets = true;
    QTest::addRow("a reprint of two sheets, step 2, last sheet first")
        << reprint << QStringLiteral("Листомер: 000161–000319/2026, листы 3–4");
}

void TestSheetCheck::jobName()
{
    QFETCH(PrintJob, job);
    QFETCH(QString, name);
    QCOMPARE(printJobName(job), name);
}

void TestSheetCheck::runSummary_data()
{
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<QString>("summary");
    const QString nbsp(QChar(0x00a0)); // Russian digit groups
    PrintJob raffle;
    raffle.start = 1;
    raffle.fillWidth = 5;
    raffle.grid = {2, 2, 1250};
    raffle.order = numbering::Order::StackForCutting;
    QTest::addRow("one stack per cell")
        << raffle
        << "1" + nbsp + "250 листов · 5" + nbsp + "000 номеров: 00001–05000 · 4 стопки по 1" +
               nbsp + "250 листов";
    // 1250 sheets in lifts of 250 make 5 lifts, each with a stack for every one of the 4 cells.
    // The jobs are changed from row to row, and each row keeps the state it was given.
    raffle.production.stackSheets = 250;
    raffle.production.prefix = QString::fromUtf8("№ ");
    QTest::addRow("lifts of 250") << raffle
                                  << "1" + nbsp + "250 листов · 5" + nbsp +
                                         "000 номеров: № 00001–05000 · 5 подъёмов по " +
                                         "250 листов, в каждом 4 стопки";
    // Four lifts of 300 take 1200 sheets, which leaves 50 for the fifth.
    raffle.production.stackSheets = 300;
    raffle.production.prefix.clear();
    QTest::addRow("the last lift shorter")
        << raffle
        << "1" + nbsp + "250 листов · 5" + nbsp + "000 номеров: 00001–05000 · 5 подъёмов по " +
               "300 листов (последний — 50 листов), в каждом 4 стопки";
    PrintJob sets;
    sets.start = 1;
    sets.grid = {2, 2, 2};
    // Copies add pages, not numbers: 2 sheets of 4 cells give 8 numbers, 1 to 15 by twos, while 2
    // × 3 makes 6 pages.
    sets.production.sheetCopies = 3;
    sets.production.step = 2;
    QTest::addRow("sets, order across")
        << sets
        << QStringLiteral("2 листа · 8 номеров: 1–15 · каждый лист 3 раза подряд, "
                          "всего 6 страниц");
    PrintJob single;
    // The word forms follow the counts, which are all 1 here, and not the printed number 21.
    single.start = 21;
    single.grid = {1, 1, 1};
    single.order = numbering::Order::StackForCutting;
    QTest::addRow("one ticket") << single
                                << QStringLiteral("1 лист · 1 номер: 21 · 1 стопка по 1 листу");
}

void TestSheetCheck::runSummary()
{
    QFETCH(PrintJob, job);
    QFETCH(QString, summary);
    // The leading :: reaches the free function; inside the class the plain name means this test
    // slot, which takes no arguments.
    QCOMPARE(::runSummary(job), summary);
}

// Fonts and text drawing need a GUI application object, which this macro creates before running
// the slots.
QTEST_MAIN(TestSheetCheck)
#include "tst_sheetcheck.moc"
