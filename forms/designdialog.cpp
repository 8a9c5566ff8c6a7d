/*
 * Keeps one file path and a placement, and edits them without opening the file itself. The path
 * changes only in showFile(), which the constructor, the file chooser and the remove button all go
 * through, so the label, the tooltip and the enabled controls stay in step with it. An empty path
 * means no design. The caller reads design() and placement() once the dialog is accepted.
 */
#include "designdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DesignDialog::DesignDialog(const QString &design, DesignPlacement placement, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DesignDialog"));
    setWindowTitle(tr("Макет"));
    auto *form = new QFormLayout;
    auto *fileRow = new QHBoxLayout;
    file = new QLabel;
    file->setObjectName(QStringLiteral("labDesignFile"));
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *chooseButton = new QPushButton(tr("Выбрать…"));
    chooseButton->setObjectName(QStringLiteral("btnChooseDesign"));
    none = new QPushButton(tr("Убрать"));
    none->setObjectName(QStringLiteral("btnNoDesign"));
    fileRow->addWidget(file, 1);
    fileRow->addWidget(chooseButton);
    fileRow->addWidget(none);
    form->addRow(tr("Макет:"), fileRow);
    where = new QComboBox;
    where->setObjectName(QStringLiteral("cmbDesignPlacement"));
    // In the order of DesignPlacement.
    where->addItems({tr("в каждом объекте, 100 % от угла объекта"),
                     tr("в каждом объекте, вписан с сохранением пропорций"),
                     tr("под всем листом, от угла бумаги")});
    where->setCurrentIndex(int(placement));
    form->addRow(tr("&Где:"), where);
    auto *hint = new QLabel(
        tr("Первая страница PDF заказчика (или картинка PNG, JPEG в её dpi) печатается под "
           "номерами. В PDF-файле макет остаётся векторным и хранится в нём один раз. Макет, "
           "который не найден или не читается, не даёт печатать."));
    hint->setWordWrap(true);
    hint->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(chooseButton, &QPushButton::clicked, this, &DesignDialog::choose);
    connect(none, &QPushButton::clicked, this, [this] { showFile(QString()); });
    // Comes last because showFile() uses the label, the button and the list made above.
    showFile(design);
}

// The list keeps its index while disabled, so a placement is returned even when there is no
// design.
DesignPlacement DesignDialog::placement() const
{
    return DesignPlacement(where->currentIndex());
}

// Starts in the folder of the present file, for example /jobs for /jobs/card.pdf, or in the
// working folder when there is none. A cancelled chooser returns an empty string, which must not
// reach showFile(): there it would remove the design.
void DesignDialog::choose()
{
    const QString folder = path.isEmpty() ? QDir::currentPath() : QFileInfo(path).path();
    const QString chosen = QFileDialog::getOpenFileName(
        this, tr("Макет заказчика"), folder,
        tr("PDF и картинки (*.pdf *.png *.jpg *.jpeg);;Все файлы (*)"));
    if (!chosen.isEmpty())
        showFile(QDir::toNativeSeparators(chosen));
}

void DesignDialog::showFile(const QString &chosen)
{
    path = chosen;
    // A path that leads to no file, or to a folder, is marked as not found but kept, so accepting
    // the dialog still returns it.
    const bool missing = !path.isEmpty() && !QFileInfo(path).isFile();
    file->setText(path.isEmpty() ? tr("нет")
                  : missing      ? tr("%1 (файл не найден)").arg(path)
                                 : QFileInfo(path).fileName());
    file->setToolTip(path);
    none->setEnabled(!path.isEmpty());
    where->setEnabled(!path.isEmpty());
}
