#ifndef CODESDIALOG_H
#define CODESDIALOG_H

#include "codesettings.h"

#include <QDialog>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

// «Коды…» of «Тираж…»: the four code positions of every object,
// one row each: the kind of code, its corner, its size, its turn and what it
// holds.
class CodesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CodesDialog(const CodePositions &shown, QWidget *parent = nullptr);

    CodePositions positions() const;

private:
    struct Row
    {
        QComboBox *symbology = nullptr;
        QDoubleSpinBox *offsetX = nullptr;
        QDoubleSpinBox *offsetY = nullptr;
        QDoubleSpinBox *size = nullptr;
        QComboBox *angle = nullptr;
        QLineEdit *content = nullptr;
    };
    void addRow(int position, const CodeSettings &shown);
    std::array<Row, codes::positionCount> rows;
};

#endif // CODESDIALOG_H
