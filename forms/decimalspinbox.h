#ifndef DECIMALSPINBOX_H
#define DECIMALSPINBOX_H

#include <QDoubleSpinBox>

// The spin box of every length and coefficient of the form. A comma and a
// full stop both stand for the decimal separator, whatever the locale, so
// that "2.9" typed under a Russian locale is 2,9 and not 29, and "2,9" under
// an English one is not 29 either. Everything else keeps the spin box's own
// rules: a blank or a group separator is refused like a letter, and a value
// beyond the range is not taken. A typed character the field refuses is
// never dropped unseen: a tip under the field names it and what the field
// takes.
class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    using QDoubleSpinBox::QDoubleSpinBox;

    QValidator::State validate(QString &input, int &pos) const override;
    double valueFromText(const QString &text) const override;

    // What the tip says when `typed` is refused.
    QString refusalText(const QString &typed) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString withLocaleDecimalPoint(QString text) const;
};

#endif // DECIMALSPINBOX_H
