#ifndef CALIBRATIONDIALOG_H
#define CALIBRATIONDIALOG_H

#include "ui_calibrationdialog.h"

#include <QDialog>

class QPushButton;

// «Калибровка…»: the lengths the operator measured of the test sheet's two
// rulers of 10 cm, and the coefficients that make them true, which
// «Применить» hands to «Тираж…» and closes. Lengths no ruler can have, and
// coefficients the form cannot hold, are refused with their reason.
class CalibrationDialog : public QDialog, public Ui::CalibrationDialog
{
    Q_OBJECT

public:
    // The coefficients the test sheet was printed with.
    CalibrationDialog(double coefficientX, double coefficientY, QWidget *parent = nullptr);

signals:
    void applied(double coefficientX, double coefficientY);

private:
    void showResult();
    QString refusalOfLengths();

    double printedX;
    double printedY;
    double trueX = 0;
    double trueY = 0;
    QPushButton *apply = nullptr;
};

#endif // CALIBRATIONDIALOG_H
