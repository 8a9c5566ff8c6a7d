#include "calibrationdialog.h"

#include "calibration.h"
#include "returnkey.h"

#include <QLocale>
#include <QPushButton>

namespace {

QString coefficientText(double value)
{
    return QLocale(QLocale::Russian).toString(value, 'f', 1);
}

} // namespace

CalibrationDialog::CalibrationDialog(double coefficientX, double coefficientY, QWidget *parent)
    : QDialog(parent), printedX(coefficientX), printedY(coefficientY)
{
    setupUi(this);
    keepReturnInFields(this);
    apply = buttons->addButton(tr("Применить"), QDialogButtonBox::ApplyRole);
    apply->setObjectName(QStringLiteral("btnApplyCalibration"));
    connect(apply, &QPushButton::clicked, this, [this] { emit applied(trueX, trueY); });
    connect(txtMeasuredX, &QLineEdit::textChanged, this, &CalibrationDialog::showResult);
    connect(txtMeasuredY, &QLineEdit::textChanged, this, &CalibrationDialog::showResult);
    connect(cmbUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CalibrationDialog::showResult);
    labHowTo->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    showResult();
}

void CalibrationDialog::showResult()
{
    const bool millimetres = cmbUnit->currentIndex() == 1;
    double measuredX = 0;
    double measuredY = 0;
    const bool readX = calibration::readLength(txtMeasuredX->text(), millimetres, measuredX);
    const bool readY = calibration::readLength(txtMeasuredY->text(), millimetres, measuredY);
    apply->setEnabled(readX && readY);
    if (!readX || !readY) {
        labResult->setText(tr("Введите обе длины числом, например 9,6 или 9.6."));
        return;
    }
    trueX = calibration::trueCoefficient(printedX, measuredX);
    trueY = calibration::trueCoefficient(printedY, measuredY);
    labResult->setText(tr("Коэффициент X: %1 → %2; коэффициент Y: %3 → %4.")
                           .arg(coefficientText(printedX), coefficientText(trueX),
                                coefficientText(printedY), coefficientText(trueY)));
}
