/*
 * Computes the number of an object directly from its position, in closed form, where walkSheet
 * counts its way there; both must agree for each order. The rest turns a number into padded text
 * and centimetres into whole device units.
 */
#include "numbering.h"

#include <cmath>

namespace numbering {

Order orderFromIndex(int index)
{
    switch (index) {
    case 1:
        return Order::DownThenAcross;
    case 2:
        return Order::DownThroughStack;
    default:
        return Order::AcrossThenDown;
    }
}

quint64 numberAt(Order order, quint64 start, const Grid &grid, int sheet, int row, int column)
{
    const quint64 s = quint64(sheet - 1);
    const quint64 r = quint64(row - 1);
    const quint64 c = quint64(column - 1);
    const quint64 across = quint64(grid.across);
    const quint64 down = quint64(grid.down);
    switch (order) {
    case Order::AcrossThenDown:
        return start + s * across * down + r * across + c;
    case Order::DownThenAcross:
        return start + s * across * down + c * down + r;
    case Order::DownThroughStack:
        // With 2 down, 10 sheets and start 1, sheet 2 begins at 3, and the second column of sheet
        // 1 at 1 + 10 * 2 = 21.
        return start + s * down + r + c * quint64(grid.sheets) * down;
    }
    return start;
}

void formatNumber(quint64 number, int width, QString &text)
{
    // 20 digits hold 18446744073709551615; the zero fill may ask for more.
    QChar digits[20];
    int count = 0;
    do {
        // Filled from the right end, since the lowest digit comes first; 0 still yields one digit.
        digits[19 - count++] = QChar(u'0' + char16_t(number % 10));
        number /= 10;
    } while (number != 0);

    const int zeros = width > count ? width - count : 0;
    text.resize(zeros + count);
    QChar *out = text.data();
    for (int i = 0; i < zeros; ++i)
        *out++ = QLatin1Char('0');
    for (int i = 20 - count; i < 20; ++i)
        *out++ = digits[i];
}

int toDeviceUnits(double centimetres, double unitsPerCentimetre)
{
    // floor, because a bare cast truncates towards zero: -0.7 must give -1, not 0.
    return int(std::floor(centimetres * unitsPerCentimetre + 0.5));
}

} // namespace numbering
