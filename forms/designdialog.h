#ifndef DESIGNDIALOG_H
#define DESIGNDIALOG_H

#include "productionsettings.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

// «Макет…» of «Тираж…»: the customer's design printed under the numbers (a
// PDF, or a PNG or JPEG at its dots per inch) and where it goes: in every
// object at its own size, fitted into every object, or under the whole sheet.
class DesignDialog : public QDialog
{
    Q_OBJECT

public:
    DesignDialog(const QString &design, DesignPlacement placement, QWidget *parent = nullptr);

    QString design() const { return path; }
    DesignPlacement placement() const;

private:
    void choose();
    void showFile(const QString &chosen);

    QString path;
    QLabel *file = nullptr;
    QPushButton *none = nullptr;
    QComboBox *where = nullptr;
};

#endif // DESIGNDIALOG_H
