#include "numbering.h"

#include <QRandomGenerator>
#include <QTest>
#include <QVector>

#include <limits>

using numbering::Grid;
using numbering::Order;

using Sheet = QVector<QVector<quint64>>; // rows from the top, columns from the left
using Stack = QVector<Sheet>;

Q_DECLARE_METATYPE(numbering::Order)
Q_DECLARE_METATYPE(numbering::Grid)

namespace {

const quint64 maxNumber = std::numeric_limits<quint64>::max();

// The stack as the sheet pass walks it, sheet after sheet, carrying the
// running number.
Stack walkStack(Order order, quint64 start, const Grid &grid)
{
    Stack stack(grid.sheets, Sheet(grid.down, QVector<quint64>(grid.across)));
    QVector<QVector<int>> visits(grid.down, QVector<int>(grid.across));
    quint64 running = start;
    for (Sheet &sheet : stack) {
        for (auto &row : visits)
            row.fill(0);
        numbering::walkSheet(order, grid, running, [&](int row, int column, quint64 number) {
            sheet[row][column] = number;
            ++visits[row][column];
        });
        for (const auto &row : visits)
            for (int count : row)
                if (count != 1)
                    return Stack(); // an object missed or numbered twice
    }
    return stack;
}

// The same stack from the closed forms.
Stack closedFormStack(Order order, quint64 start, const Grid &grid)
{
    Stack stack(grid.sheets, Sheet(grid.down, QVector<quint64>(grid.across)));
    for (int s = 0; s < grid.sheets; ++s)
        for (int r = 0; r < grid.down; ++r)
            for (int c = 0; c < grid.across; ++c)
                stack[s][r][c] = numbering::numberAt(order, start, grid, s + 1, r + 1, c + 1);
    return stack;
}

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT

private slots:
    void stackOfSheets_data();
    void stackOfSheets();
    void everyNumberOnceOverRandomGrids();
    void numberText_data();
    void numberText();
    void deviceUnits_data();
    void deviceUnits();
};

void TestNumbering::stackOfSheets_data()
{
    QTest::addColumn<Order>("order");
    QTest::addColumn<quint64>("start");
    QTest::addColumn<Grid>("grid");
    QTest::addColumn<Stack>("expected");

    QTest::addRow("across then down") << Order::AcrossThenDown << quint64(1) << Grid{3, 2, 2}
                                      << Stack{{{1, 2, 3}, {4, 5, 6}}, {{7, 8, 9}, {10, 11, 12}}};
    QTest::addRow("down then across") << Order::DownThenAcross << quint64(1) << Grid{3, 2, 2}
                                      << Stack{{{1, 3, 5}, {2, 4, 6}}, {{7, 9, 11}, {8, 10, 12}}};
    QTest::addRow("down through the stack")
        << Order::DownThroughStack << quint64(1) << Grid{2, 3, 2}
        << Stack{{{1, 7}, {2, 8}, {3, 9}}, {{4, 10}, {5, 11}, {6, 12}}};
    for (Order order : {Order::AcrossThenDown, Order::DownThenAcross, Order::DownThroughStack})
        QTest::addRow("one object, three sheets, order %d", int(order))
            << order << quint64(1) << Grid{1, 1, 3} << Stack{{{1}}, {{2}}, {{3}}};
    QTest::addRow("wrap across a row")
        << Order::AcrossThenDown << maxNumber << Grid{2, 1, 1} << Stack{{{maxNumber, 0}}};
    QTest::addRow("wrap down a column") << Order::DownThenAcross << maxNumber - 1 << Grid{2, 2, 1}
                                        << Stack{{{maxNumber - 1, 0}, {maxNumber, 1}}};
    QTest::addRow("wrap through the stack") << Order::DownThroughStack << maxNumber << Grid{2, 1, 2}
                                            << Stack{{{maxNumber, 1}}, {{0, 2}}};
}

void TestNumbering::stackOfSheets()
{
    QFETCH(Order, order);
    QFETCH(quint64, start);
    QFETCH(Grid, grid);
    QFETCH(Stack, expected);

    QCOMPARE(walkStack(order, start, grid), expected);
    QCOMPARE(closedFormStack(order, start, grid), expected);
}

// Whatever the grid, a run hands out each number from S to S + L·NX·NY − 1
// exactly once, and the sheet pass agrees with the closed form everywhere.
void TestNumbering::everyNumberOnceOverRandomGrids()
{
    QRandomGenerator random(20240415);
    for (int trial = 0; trial < 300; ++trial) {
        const Order order = Order(random.bounded(3));
        const Grid grid{random.bounded(1, 8), random.bounded(1, 8), random.bounded(1, 6)};
        // Every fifth run starts just below the wrap, so it crosses it.
        const quint64 start = trial % 5 == 0 ? maxNumber - random.bounded(40) : random.generate64();
        const QByteArray where =
            QByteArray("order ") + QByteArray::number(int(order)) + " grid " +
            QByteArray::number(grid.across) + "x" + QByteArray::number(grid.down) + "x" +
            QByteArray::number(grid.sheets) + " start " + QByteArray::number(start);

        const Stack walked = walkStack(order, start, grid);
        QVERIFY2(walked == closedFormStack(order, start, grid), where);

        const int total = grid.across * grid.down * grid.sheets;
        QVector<int> seen(total);
        for (const Sheet &sheet : walked)
            for (const auto &row : sheet)
                for (quint64 number : row) {
                    const quint64 distance = number - start; // modulo 2^64
                    QVERIFY2(distance < quint64(total), where);
                    ++seen[int(distance)];
                }
        QVERIFY2(seen == QVector<int>(total, 1), where);
    }
}

void TestNumbering::numberText_data()
{
    QTest::addColumn<quint64>("number");
    QTest::addColumn<bool>("zeroFill");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");

    QTest::addRow("filled") << quint64(7) << true << 3 << "007";
    QTest::addRow("longer than the digits") << quint64(12345) << true << 3 << "12345";
    QTest::addRow("no fill") << quint64(7) << false << 3 << "7";
    QTest::addRow("zero") << quint64(0) << false << 2 << "0";
    QTest::addRow("zero filled") << quint64(0) << true << 2 << "00";
    QTest::addRow("largest") << maxNumber << false << 2 << "18446744073709551615";
    QTest::addRow("largest filled") << maxNumber << true << 22 << "0018446744073709551615";
}

void TestNumbering::numberText()
{
    QFETCH(quint64, number);
    QFETCH(bool, zeroFill);
    QFETCH(int, digits);
    QFETCH(QString, expected);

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
    QTest::addRow("0.3 × 15, half up") << 0.3 << 15.0 << 5;
    QTest::addRow("0.1 × 5, half up") << 0.1 << 5.0 << 1;
    QTest::addRow("1.5 × 1, half up") << 1.5 << 1.0 << 2;
    QTest::addRow("0.4 × 1, down") << 0.4 << 1.0 << 0;
    QTest::addRow("largest") << 99.0 << 999.0 << 98901;
}

void TestNumbering::deviceUnits()
{
    QFETCH(double, centimetres);
    QFETCH(double, unitsPerCentimetre);
    QFETCH(int, expected);

    QCOMPARE(numbering::toDeviceUnits(centimetres, unitsPerCentimetre), expected);
}

QTEST_APPLESS_MAIN(TestNumbering)
#include "tst_numbering.moc"
