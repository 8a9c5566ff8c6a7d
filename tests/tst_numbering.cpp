/*
 * Checks how a run hands out its numbers over a stack of sheets, how a number becomes text and how
 * centimetres become device units. Stacks are derived in two ways: walkStack records what the
 * library's sheet pass hands out, and closedFormStack works out the same cells from expectedIndex.
 * The table test holds both against stacks written out by hand; the random test holds them against
 * each other, then measures the printed-number records and the cut piles against the walked stack.
 * The tests share no state, so each can run alone.
 */
#include "numbering.h"
#include "printednumbers.h"

#include <QRandomGenerator>
#include <QTest>
#include <QVector>

#include <algorithm>
#include <limits>

using numbering::Grid;
using numbering::Order;
using numbering::Run;

using Sheet = QVector<QVector<quint64>>; // rows from the top, columns from the left
using Stack = QVector<Sheet>;

// Lets a Run travel through a test's data table, from addColumn to QFETCH.
Q_DECLARE_METATYPE(numbering::Run)

namespace {

// One more than this is 0, since unsigned arithmetic wraps; the wrap rows and every fifth random
// run count on that.
const quint64 maxNumber = std::numeric_limits<quint64>::max();

// The defaults give an ascending run in steps of 1 with lift 0, which the helpers below read as
// one lift holding the whole job.
Run makeRun(Order order, quint64 start, const Grid &grid, quint64 step = 1, int lift = 0,
            bool descending = false)
{
    Run run;
    run.descending = descending;
    run.order = order;
    run.start = start;
    run.grid = grid;
    run.step = step;
    run.liftSheets = lift;
    return run;
}

// The stack as the sheet pass walks it, sheet after sheet.
Stack walkStack(const Run &run)
{
    const Grid &grid = run.grid;
    // Indexed by sheet, row and column, all from 0.
    Stack stack(grid.sheets, Sheet(grid.down, QVector<quint64>(grid.across)));
    // Counts the calls for each cell. The numbers alone would not show a missed cell, because it
    // keeps its initial 0, and 0 is a number that a run can reach.
    QVector<QVector<int>> visits(grid.down, QVector<int>(grid.across));
    for (int s = 0; s < grid.sheets; ++s) {
        for (auto &row : visits)
            row.fill(0);
        // The library counts sheets from 1, the stack from 0.
        numbering::walkSheet(run, s + 1, [&](int row, int column, quint64 number) {
            stack[s][row][column] = number;
            ++visits[row][column];
        });
        for (const auto &row : visits)
            for (int count : row)
                if (count != 1)
                    return Stack(); // an object missed or numbered twice
    }
    return stack;
}

// The number of an object as the print shop reads the orders, counted in
// steps from the start (s, r, c from 0).
quint64 expectedIndex(const Run &run, int s, int r, int c)
{
    // Widened before multiplying, so that the products below are formed in 64 bits and not in int.
    const quint64 across = quint64(run.grid.across);
    const quint64 down = quint64(run.grid.down);
    const quint64 sheets = quint64(run.grid.sheets);
    switch (run.order) {
    // With 3 across, 2 down, the last cell of the second sheet has index 1·3·2 + 1·3 + 2 = 11, so
    // it carries 12 when the start is 1.
    case Order::AcrossThenDown:
        return quint64(s) * across * down + quint64(r) * across + quint64(c);
    // Same grid, first sheet, second row, third column: 2·2 + 1 = 5, so number 6.
    case Order::DownThenAcross:
        return quint64(s) * across * down + quint64(c) * down + quint64(r);
    // A column runs on through all sheets before the next one begins. With 2 across, 3 down and 2
    // sheets, the top right cell of sheet 2 has index 1·3 + 0 + 1·2·3 = 9, so number 10.
    case Order::DownThroughStack:
        return quint64(s) * down + quint64(r) + quint64(c) * sheets * down;
    case Order::StackForCutting: {
        // Lift j holds sheets j·K … of the job; each lift is a stack job of
        // its own, continuing where the one before ended.
        const quint64 lift = run.liftSheets > 0 ? quint64(run.liftSheets) : sheets;
        const quint64 j = quint64(s) / lift;
        // The last lift may be short: 5 sheets in lifts of 2 leave 5 − 2·2 = 1 sheet for lift 2.
        const quint64 liftSheets = std::min(lift, sheets - j * lift);
        const quint64 cell = quint64(r) * across + quint64(c);
        // The lifts before this one are full, so they are counted with the full length, while the
        // cells inside it are spaced by its own length. For 1 across, 2 down, 5 sheets and lifts
        // of 2, the lower cell of the last sheet gets 2·2·1·2 + 1·1 + 0 = 9, so number 10.
        return j * lift * across * down + cell * liftSheets + quint64(s) % lift;
    }
    }
    return 0;
}

// A descending run gives the object of index k the index count − 1 − k.
Stack closedFormStack(const Run &run)
{
    const Grid &grid = run.grid;
    // Needs a grid with at least one object, or the subtraction would wrap.
    const quint64 last = numbering::numberCount(grid) - 1;
    Stack stack(grid.sheets, Sheet(grid.down, QVector<quint64>(grid.across)));
    for (int s = 0; s < grid.sheets; ++s)
        for (int r = 0; r < grid.down; ++r)
            for (int c = 0; c < grid.across; ++c) {
                const quint64 index = expectedIndex(run, s, r, c);
                // Computed modulo 2^64. Descending from the largest start over three objects,
                // index 0 gets the start plus 2, which is 1, then come 0 and the start itself.
                stack[s][r][c] = run.start + run.step * (run.descending ? last - index : index);
            }
    return stack;
}

// The numbers of sheets `first` to `last` of the walked stack, sorted.
QVector<quint64> sheetsNumbers(const Stack &stack, int first, int last)
{
    // Both ends of the range are included and count from 1, hence the s − 1 below. Duplicates stay
    // in the list, so a number recorded twice shows up in a comparison.
    QVector<quint64> numbers;
    for (int s = first; s <= last; ++s)
        for (const auto &row : stack[s - 1])
            numbers << row;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Writes each comb out in full: first 1, stride 3 and count 3 give 1, 4, 7. Sums wrap as the run's
// own numbers do, and sorting makes the order of the combs irrelevant.
QVector<quint64> combNumbers(const QVector<numbering::Comb> &combs)
{
    QVector<quint64> numbers;
    for (const numbering::Comb &comb : combs)
        for (quint64 i = 0; i < comb.count; ++i)
            numbers << comb.first + comb.stride * i;
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The stacks a guillotine makes of the printed stack in the cut-and-stack
// order: cell k of every sheet of a lift, top sheet first, lift after lift.
QVector<QVector<quint64>> cutStacks(const Stack &stack, const Run &run)
{
    const int lift = run.liftSheets > 0 ? run.liftSheets : run.grid.sheets;
    QVector<QVector<quint64>> piles;
    // The nesting fixes the order of the piles: by lift, then row, then column. For 1 across, 2
    // down, 5 sheets and lifts of 2 they are 1 2, 3 4, 5 6, 7 8, 9 and 10.
    for (int first = 0; first < stack.size(); first += lift)
        for (int r = 0; r < run.grid.down; ++r)
            for (int c = 0; c < run.grid.across; ++c) {
                QVector<quint64> pile;
                // The bound ends the pile of a short last lift at the last sheet.
                for (int s = first; s < std::min(first + lift, int(stack.size())); ++s)
                    pile << stack[s][r][c];
                piles << pile;
            }
    return piles;
}

// Names the values of a run, so that a failed random trial can be rebuilt as a row of the table
// test.
QByteArray describe(const Run &run)
{
    return QByteArray("order ") + QByteArray::number(int(run.order)) + " grid " +
           QByteArray::number(run.grid.across) + "x" + QByteArray::number(run.grid.down) + "x" +
           QByteArray::number(run.grid.sheets) + " start " + QByteArray::number(run.start) +
           " step " + QByteArray::number(run.step) + " lift " + QByteArray::number(run.liftSheets) +
           (run.descending ? " descending" : "");
}

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT

private slots:
    void stackOfSheets_data();
    void stackOfSheets();
    void everyNumberOnceOverRandomGrids();
    void orderListIsTheTable();
    void sameNumbering_data();
    void sameNumbering();
    void numberText_data();
    void numberText();
    void deviceUnits_data();
    void deviceUnits();
};

void TestNumbering::stackOfSheets_data()
{
    QTest::addColumn<Run>("run");
    QTest::addColumn<Stack>("expected");

    // A Grid is given as across, down, sheets, but the expected stack nests the other way: sheet,
    // row, column.
    QTest::addRow("across then down") << makeRun(Order::AcrossThenDown, 1, Grid{3, 2, 2})
                                      << Stack{{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
    QTest::addRow("down then across") << makeRun(Order::DownThenAcross, 1, Grid{3, 2, 2})
                                      << Stack{{{1, 3, 5}, {2, 4, 6}}, {{7, 9, 11}, {8, 10, 12}}};
    QTest::addRow("down through the stack")
        << makeRun(Order::DownThroughStack, 1, Grid{2, 3, 2})
        << Stack{{{1, 7}, {2, 8}, {3, 9}}, {{4, 10}, {5, 11}, {6, 12}}};
    QTest::addRow("stack for cutting")
        << makeRun(Order::StackForCutting, 1, Grid{2, 2, 3})
        << Stack{{{1, 4}, {7, 10}}, {{2, 5}, {8, 11}}, {{3, 6}, {9, 12}}};
    // Sheets 1 and 2 carry 1 to 4, sheets 3 and 4 carry 5 to 8, and the fifth sheet is a lift of
    // its own with 9 and 10.
    QTest::addRow("stack for cutting, lifts of 2, the last one short")
        << makeRun(Order::StackForCutting, 1, Grid{1, 2, 5}, 1, 2)
        << Stack{{{1}, {3}}, {{2}, {4}}, {{5}, {7}}, {{6}, {8}}, {{9}, {10}}};
    QTest::addRow("lifts as long as the job")
        << makeRun(Order::StackForCutting, 1, Grid{2, 1, 2}, 1, 2) << Stack{{{1, 3}}, {{2, 4}}};
    // The lift length of 1 must change nothing here, as only the cut-and-stack order has lifts.
    QTest::addRow("lifts ignored across")
        << makeRun(Order::AcrossThenDown, 1, Grid{2, 1, 2}, 1, 1) << Stack{{{1, 2}}, {{3, 4}}};
    QTest::addRow("step 3 across")
        << makeRun(Order::AcrossThenDown, 1, Grid{2, 1, 2}, 3) << Stack{{{1, 4}}, {{7, 10}}};
    QTest::addRow("step 2 through the stack")
        << makeRun(Order::DownThroughStack, 10, Grid{2, 1, 2}, 2) << Stack{{{10, 14}}, {{12, 16}}};
    // With a single sheet in each lift the cells of a sheet follow one another, just as in across
    // then down.
    QTest::addRow("step 5 for cutting, lifts of 1")
        << makeRun(Order::StackForCutting, 0, Grid{2, 1, 2}, 5, 1) << Stack{{{0, 5}}, {{10, 15}}};
    // With one cell to a sheet the index is the sheet's own in every order, so all of them must
    // agree.
    for (const numbering::OrderDefinition &order : numbering::orders())
        QTest::addRow("one object, three sheets, order %d", int(order.order))
            << makeRun(order.order, 1, Grid{1, 1, 3}) << Stack{{{1}}, {{2}}, {{3}}};
    QTest::addRow("wrap across a row")
        << makeRun(Order::AcrossThenDown, maxNumber, Grid{2, 1, 1}) << Stack{{{maxNumber, 0}}};
    QTest::addRow("wrap down a column")
        << makeRun(Order::DownThenAcross, maxNumber - 1, Grid{2, 2, 1})
        << Stack{{{maxNumber - 1, 0}, {maxNumber, 1}}};
    QTest::addRow("wrap through the stack")
        << makeRun(Order::DownThroughStack, maxNumber, Grid{2, 1, 2})
        << Stack{{{maxNumber, 1}}, {{0, 2}}};
    QTest::addRow("descending across then down")
        << makeRun(Order::AcrossThenDown, 1, Grid{3, 2, 2}, 1, 0, true)
        << Stack{{{12, 11, 10}, {9, 8, 7}}, {{6, 5, 4}, {3, 2, 1}}};
    QTest::addRow("descending down then across")
        << makeRun(Order::DownThenAcross, 1, Grid{3, 2, 2}, 1, 0, true)
        << Stack{{{12, 10, 8}, {11, 9, 7}}, {{6, 4, 2}, {5, 3, 1}}};
    // Four objects, so the first cell gets 10 + 2·3 = 16.
    QTest::addRow("descending through the stack, step 2")
        << makeRun(Order::DownThroughStack, 10, Grid{2, 1, 2}, 2, 0, true)
        << Stack{{{16, 12}}, {{14, 10}}};
    QTest::addRow("descending for cutting, lifts of 2, the last one short")
        << makeRun(Order::StackForCutting, 1, Grid{1, 2, 5}, 1, 2, true)
        << Stack{{{10}, {8}}, {{9}, {7}}, {{6}, {4}}, {{5}, {3}}, {{2}, {1}}};
    QTest::addRow("descending across the wrap")
        << makeRun(Order::AcrossThenDown, maxNumber, Grid{3, 1, 1}, 1, 0, true)
        << Stack{{{1, 0, maxNumber}}};
    // Two more than the largest number but one skips the largest and lands on 0.
    QTest::addRow("wrap with a step")
        << makeRun(Order::StackForCutting, maxNumber - 1, Grid{1, 1, 2}, 2)
        << Stack{{{maxNumber - 1}}, {{0}}};
}

void TestNumbering::stackOfSheets()
{
    QFETCH(Run, run);
    QFETCH(Stack, expected);

    QCOMPARE(walkStack(run), expected);
    QCOMPARE(closedFormStack(run), expected);
    // numberAt takes sheet, row and column from 1. The last cell of each sheet is asked for, where
    // all three parts of the position count.
    for (int s = 0; s < run.grid.sheets; ++s)
        QCOMPARE(numbering::numberAt(run, s + 1, run.grid.down, run.grid.across),
                 expected[s][run.grid.down - 1][run.grid.across - 1]);
}

// Whatever the grid, order, step and lifts, a run hands out each number from
// S to S + step · (L·NX·NY − 1) exactly once, and the sheet pass agrees with
// the closed form everywhere. In the cut-and-stack order each stack after the
// cut runs on by one step, and each stack continues where the one before ended.
void TestNumbering::everyNumberOnceOverRandomGrids()
{
    // A fixed seed repeats the same trials on each run, so a failure comes back.
    QRandomGenerator random(20240415);
    for (int trial = 0; trial < 400; ++trial) {
        // The upper bound is excluded: up to 7 across, 7 down and 8 sheets, 392 objects at most.
        const Grid grid{random.bounded(1, 8), random.bounded(1, 8), random.bounded(1, 9)};
        // Every fifth run starts just below the wrap, so it crosses it.
        const quint64 start = trial % 5 == 0 ? maxNumber - random.bounded(40) : random.generate64();
        // Steps are 1 to 3 and lifts 0 to 4, so a lift may be longer than the job. Odd trials
        // descend; as 5 is odd too, the runs starting near the wrap come in both directions.
        const Run run = makeRun(Order(random.bounded(numbering::orderCount())), start, grid,
                                quint64(random.bounded(1, 4)), random.bounded(0, 5), trial % 2);
        const QByteArray where = describe(run);

        const Stack walked = walkStack(run);
        QVERIFY2(walked == closedFormStack(run), where);

        const int total = grid.across * grid.down * grid.sheets;
        QVector<int> seen(total);
        for (const Sheet &sheet : walked)
            for (const auto &row : sheet)
                for (quint64 number : row) {
                    // Measured from the start for descending runs too, since they hand out the
                    // same set of numbers. The subtraction undoes a wrap: number 1 in a run that
                    // starts at the largest number is 2 away.
                    const quint64 distance = number - start; // modulo 2^64
                    // A failure leaves the test here, so the index into `seen` below stays in
                    // range.
                    QVERIFY2(distance % run.step == 0 && distance / run.step < quint64(total),
                             where);
                    ++seen[int(distance / run.step)];
                }
        QVERIFY2(seen == QVector<int>(total, 1), where);

        // The journal's record of a range of sheets holds just their numbers.
        const int first = random.bounded(1, grid.sheets + 1);
        // Lies between `first` and the last sheet, so the range holds at least one sheet.
        const int last = random.bounded(first, grid.sheets + 1);
        QVERIFY2(combNumbers(numbering::printedNumbers(run, first, last)) ==
                     sheetsNumbers(walked, first, last),
                 where + " sheets " + QByteArray::number(first) + "-" + QByteArray::number(last));

        if (run.order != Order::StackForCutting)
            continue;
        // Descending, the piles run down from the last number.
        quint64 expected = run.descending ? numbering::lastNumber(run) : start;
        for (const QVector<quint64> &pile : cutStacks(walked, run))
            for (quint64 number : pile) {
                QVERIFY2(number == expected, where);
                expected = run.descending ? expected - run.step : expected + run.step;
            }
    }
}

// The option parser, the form and the tests all take the orders from one
// table: its entries stand at their own index.
void TestNumbering::orderListIsTheTable()
{
    for (int index = 0; index < numbering::orderCount(); ++index) {
        // The random test casts a plain index to an Order, which holds only while the values run
        // from 0 without a gap.
        QCOMPARE(int(numbering::orders()[std::size_t(index)].order), index);
        QCOMPARE(numbering::orderFromIndex(index), numbering::orders()[std::size_t(index)].order);
    }
    // An index just outside the table at either end falls back to the first order.
    QCOMPARE(numbering::orderFromIndex(-1), Order::AcrossThenDown);
    QCOMPARE(numbering::orderFromIndex(numbering::orderCount()), Order::AcrossThenDown);
}

void TestNumbering::sameNumbering_data()
{
    QTest::addColumn<Run>("a");
    QTest::addColumn<Run>("b");
    QTest::addColumn<bool>("same");
    const Grid grid{2, 2, 4};
    const Run stacks = makeRun(Order::StackForCutting, 1, grid);
    // The job has 4 sheets, so a lift of 4 is the whole job, the same as lift 0.
    QTest::addRow("one lift, asked either way")
        << stacks << makeRun(Order::StackForCutting, 1, grid, 1, 4) << true;
    // The lifts part on the first sheet already: its second cell is 3 with lifts of 2, but 4 with
    // lifts of 3.
    QTest::addRow("other lifts") << makeRun(Order::StackForCutting, 1, grid, 1, 2)
                                 << makeRun(Order::StackForCutting, 1, grid, 1, 3) << false;
    QTest::addRow("lifts where the order takes none")
        << makeRun(Order::AcrossThenDown, 1, grid, 1, 2) << makeRun(Order::AcrossThenDown, 1, grid)
        << true;
    // Both runs use the numbers 1 to 16, but on different objects: the first cell holds 1 in one
    // and 16 in the other.
    QTest::addRow("descending") << stacks << makeRun(Order::StackForCutting, 1, grid, 1, 0, true)
                                << false;
    QTest::addRow("another step") << stacks << makeRun(Order::StackForCutting, 1, grid, 2) << false;
}

// Two runs number alike when they put the same numbers on the same sheets.
void TestNumbering::sameNumbering()
{
    QFETCH(Run, a);
    QFETCH(Run, b);
    QFETCH(bool, same);
    QCOMPARE(numbering::sameNumbering(a, b), same);
    // Holds the expected answer itself against the numbers walked, so a wrong row in the table
    // fails as well.
    QCOMPARE(walkStack(a) == walkStack(b), same);
}

void TestNumbering::numberText_data()
{
    QTest::addColumn<quint64>("number");
    QTest::addColumn<bool>("zeroFill");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");

    QTest::addRow("filled") << quint64(7) << true << 3 << "007";
    // The digits are a least width; a longer number is not cut.
    QTest::addRow("longer than the digits") << quint64(12345) << true << 3 << "12345";
    QTest::addRow("no fill") << quint64(7) << false << 3 << "7";
    QTest::addRow("zero") << quint64(0) << false << 2 << "0";
    QTest::addRow("zero filled") << quint64(0) << true << 2 << "00";
    QTest::addRow("largest") << maxNumber << false << 2 << "18446744073709551615";
    // The largest number has 20 digits, so a width of 22 puts two zeros before it.
    QTest::addRow("largest filled") << maxNumber << true << 22 << "0018446744073709551615";
}

void TestNumbering::numberText()
{
    QFETCH(quint64, number);
    QFETCH(bool, zeroFill);
    QFETCH(int, digits);
    QFETCH(QString, expected);

    // Without zero fill the digits have no effect: 7 with 3 digits stays "7".
    const int width = numbering::fillWidth(zeroFill, digits);
    QCOMPARE(numbering::numberText(number, width), expected);

    // The sheet pass reuses one string: a longer text before must leave no trace.
    QString reused = QStringLiteral("99999999999999999999999999");
    numbering::formatNumber(number, width, reused);
    QCOMPARE(reused, expected);
}

void TestNumbering::deviceUnits_data()
{
    QTest::addColumn<double>("centimetres");
    QTest::addColumn<double>("unitsPerCentimetre");
    QTest::addColumn<int>("expected");

    QTest::addRow("2.5 × 36") << 2.5 << 36.0 << 90;
    // The product is 4.5. Rounding halves to the even neighbour would give 4 here, and 0 for the
    // 0.5 of the next row.
    QTest::addRow("0.3 × 15, half up") << 0.3 << 15.0 << 5;
    QTest::addRow("0.1 × 5, half up") << 0.1 << 5.0 << 1;
    QTest::addRow("1.5 × 1, half up") << 1.5 << 1.0 << 2;
    QTest::addRow("0.4 × 1, down") << 0.4 << 1.0 << 0;
    // 99 · 999 = 98901, more than 16 bits can hold.
    QTest::addRow("largest") << 99.0 << 999.0 << 98901;
}

void TestNumbering::deviceUnits()
{
    QFETCH(double, centimetres);
    QFETCH(double, unitsPerCentimetre);
    QFETCH(int, expected);

    QCOMPARE(numbering::toDeviceUnits(centimetres, unitsPerCentimetre), expected);
}

// Runs without an application object, which these tests can do because they use no fonts, windows
// or event loop.
QTEST_APPLESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
