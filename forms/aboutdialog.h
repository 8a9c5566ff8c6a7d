#ifndef ABOUTDIALOG_H
#define ABOUTDIALOG_H

#include "ui_aboutdialog.h"

#include <QDialog>
#include <QString>

// The About box: logo, product title, version and the two contact links.
class AboutDialog : public QDialog, public Ui::AboutDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget *parent = nullptr);

    void setVersion(const QString &text);
    void setTitle(const QString &text);

private:
    void FillLinks();

    QString version;
};

#endif // ABOUTDIALOG_H
