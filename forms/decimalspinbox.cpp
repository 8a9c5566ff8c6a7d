#include "decimalspinbox.h"

#include <QLocale>

// Only the number between prefix and suffix is touched.
QString DecimalSpinBox::withLocaleDecimalPoint(QString text) const
{
    const QChar point = locale().decimalPoint();
    const int begin = text.startsWith(prefix()) ? prefix().size() : 0;
    const int end = text.endsWith(suffix()) ? text.size() - suffix().size() : text.size();
    for (int i = begin; i < end; ++i)
        if (text.at(i) == QLatin1Char(',') || text.at(i) == QLatin1Char('.'))
            text[i] = point;
    return text;
}

// The text rewritten here is what the field shows: a typed full stop
// appears as the locale's decimal separator.
QValidator::State DecimalSpinBox::validate(QString &input, int &pos) const
{
    input = withLocaleDecimalPoint(input);
    return QDoubleSpinBox::validate(input, pos);
}

double DecimalSpinBox::valueFromText(const QString &text) const
{
    return QDoubleSpinBox::valueFromText(withLocaleDecimalPoint(text));
}
