/*
 * Turns two measured ruler lengths into a corrected pair of coefficients and offers them for
 * applying. Each edit of a length or change of unit runs showResult, which calls refusalOfLengths;
 * that call both validates the input and stores the new pair in trueX and trueY. The Apply button
 * is enabled only while the latest check gave no refusal, so a click can emit the stored pair
 * without checking again.
 */
#include "calibrationdialog.h"

#include "calibration.h"
#include "profileformat.h"
#include "returnkey.h"

#include <QLocale>
#include <QPushButton>

#include <tuple>

namespace {

QString decimalText(double value)
{
    // The Russian locale writes a decimal comma and the format keeps one decimal place: 9.64
    // becomes "9,6".
    return QLocale(QLocale::Russian).toString(value, 'f', 1);
}

QString lengthText(double centimetres, bool millimetres)
{
    // Lengths are held in centimetres and converted only for display: 9.6 gives "96,0 мм" or "9,6
    // см".
    return millimetres ? CalibrationDialog::tr("%1 мм").arg(decimalText(centimetres * 10))
                       : CalibrationDialog::tr("%1 см").arg(decimalText(centimetres));
}

bool coefficientFitsTheForm(double value)
{
    // The lower bound is excluded and the upper one included; a NaN fails both comparisons and is
    // refused.
    return value > profileformat::range::coefficient.minimum &&
           value <= profileformat::range::coefficient.maximum;
}

} // namespace

CalibrationDialog::CalibrationDialog(double coefficientX, double coefficientY, QWidget *parent)
    : QDialog(parent), printedX(coefficientX), printedY(coefficientY)
{
    setupUi(this);
    keepReturnInFields(this);
    // A button with ApplyRole does not close the dialog by itself, hence the accept() in its
    // handler.
    apply = buttons->addButton(tr("Применить"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("btnApplyCalibration"));
    connect(apply, &QPushButton::clicked, this, [this] {
        emit applied(trueX, trueY);
        accept();
    });
    connect(txtMeasuredX, &QLineEdit::textChanged, this, &CalibrationDialog::showResult);
    connect(txtMeasuredY, &QLineEdit::textChanged, this, &CalibrationDialog::showResult);
    connect(cmbUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CalibrationDialog::showResult);
    labHowTo->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    // The dialog follows its size hint, so it resizes with the result text and cannot be resized
    // by hand.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // No change signal has come yet, so the first text and button state are set here; apply must
    // already exist.
    showResult();
}

void CalibrationDialog::showResult()
{
    const QString refusal = refusalOfLengths();
    apply->setEnabled(refusal.isEmpty());
    if (!refusal.isEmpty()) {
        labResult->setText(refusal);
        return;
    }
    labResult->setText(tr("Коэффициент X: %1 → %2; коэффициент Y: %3 → %4.\n"
                          "«Применить» передаёт их в «Тираж…», в форму они попадут по "
                          "кнопке OK окна «Тираж…».")
                           .arg(decimalText(printedX), decimalText(trueX), decimalText(printedY),
                                decimalText(trueY)));
}

// Why the lengths typed give no coefficients to apply, or empty when they
// do; sets the coefficients they give.
QString CalibrationDialog::refusalOfLengths()
{
    // Relies on the unit list's order: index 1 is millimetres, anything else counts as
    // centimetres.
    const bool millimetres = cmbUnit->currentIndex() == 1;
    double measuredX = 0;
    double measuredY = 0;
    if (!calibration::readLength(txtMeasuredX->text(), millimetres, measuredX) ||
        !calibration::readLength(txtMeasuredY->text(), millimetres, measuredY))
        return tr("Введите обе длины числом, например 9,6 или 9.6.");
    // Said as typed: a length as far off as 1e308 has no sensible digits.
    const QString unit = millimetres ? tr("мм") : tr("см");
    // Width is checked before height, so only the first implausible length is reported.
    for (const auto &[measured, scale, typed] :
         {std::tuple(measuredX, tr("по ширине"), txtMeasuredX->text().trimmed()),
          std::tuple(measuredY, tr("по высоте"), txtMeasuredY->text().trimmed())})
        if (!calibration::plausibleLength(measured))
            return tr("Шкала %1: %2 — так далеко от 10 см шкала не печатается. Ожидается "
                      "от %3 до %4. Проверьте число и единицы.")
                .arg(scale, typed + QLatin1Char(' ') + unit,
                     lengthText(calibration::shortestRuler, millimetres),
                     lengthText(calibration::longestRuler, millimetres));
    // Stored before the range check below, so after a refusal they may hold unusable values; the
    // disabled button keeps those from being emitted.
    trueX = calibration::trueCoefficient(printedX, measuredX);
    trueY = calibration::trueCoefficient(printedY, measuredY);
    for (const auto &[value, axis] : {std::pair(trueX, 'X'), std::pair(trueY, 'Y')})
        if (!coefficientFitsTheForm(value))
            return tr("Коэффициент %1 получился бы %2, а в форме он может быть больше %3 и не "
                      "больше %4. Проверьте коэффициенты, с которыми напечатан пробный лист.")
                .arg(QLatin1Char(axis))
                .arg(decimalText(value), decimalText(profileformat::range::coefficient.minimum),
                     decimalText(profileformat::range::coefficient.maximum));
    return QString();
}
