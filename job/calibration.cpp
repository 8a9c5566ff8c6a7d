#include "calibration.h"

#include <cmath>

namespace calibration {

bool readLength(const QString &text, bool millimetres, double &centimetres)
{
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool converted = false;
    const double value = number.toDouble(&converted);
    if (!converted || !(value > 0) || !std::isfinite(value))
        return false;
    centimetres = millimetres ? value / 10 : value;
    return true;
}

double trueCoefficient(double printedWith, double measuredCentimetres)
{
    return std::round(printedWith * rulerCentimetres / measuredCentimetres * 10) / 10;
}

} // namespace calibration
