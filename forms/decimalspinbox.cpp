#include "decimalspinbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolTip>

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

QString DecimalSpinBox::refusalText(const QString &typed) const
{
    const QLocale shown = locale();
    return QStringLiteral("«%1» сюда не вводится: здесь число от %2 до %3, например %4.")
        .arg(typed, shown.toString(minimum(), 'f', 0), shown.toString(maximum(), 'f', 0),
             shown.toString(14.75, 'f', decimals()));
}

// A printable character that left the text as it was has been refused by
// the validator (typing a selected character over itself is not, nor typing
// the unit, which the field shows anyway).
void DecimalSpinBox::keyPressEvent(QKeyEvent *event)
{
    const QString before = lineEdit()->text();
    const QString selected = lineEdit()->selectedText();
    QDoubleSpinBox::keyPressEvent(event);

    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (!printable || isReadOnly() || lineEdit()->text() != before || selected == typed ||
        suffix().contains(typed))
        return;
    QApplication::beep();
    QToolTip::showText(mapToGlobal(rect().bottomLeft()), refusalText(typed), this);
}
