/*
 * Turns a ruler length typed as text into a corrected coefficient; readLength yields centimetres,
 * the unit plausibleLength and trueCoefficient expect.
 */
#include "calibration.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace calibration {

bool readLength(const QString &text, bool millimetres, double &centimetres)
{
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool converted = false;
    const double value = number.toDouble(&converted);
    // Written as !(value > 0) so that NaN is refused along with zero and negatives; centimetres
    // then stays untouched.
    if (!converted || !(value > 0) || !std::isfinite(value))
        return false;
    centimetres = millimetres ? value / 10 : value;
    return true;
}

bool plausibleLength(double centimetres)
{
    return centimetres >= shortestRuler && centimetres <= longestRuler;
}

double trueCoefficient(double printedWith, double measuredCentimetres)
{
    // Printed with 94.5 and measured as 9.6 cm gives 98.4375, rounded to 98.4. The measured length
    // must not be zero.
    return std::round(printedWith * rulerCentimetres / measuredCentimetres * 10) / 10;
}

QString rulerCaption(double coefficientX, double coefficientY)
{
    const QLocale russian(QLocale::Russian);
    return QCoreApplication::translate("Calibration", "Коэффициенты: X %1, Y %2")
        .arg(russian.toString(coefficientX, 'f', 1), russian.toString(coefficientY, 'f', 1));
}

} // namespace calibration
