/*
 * Fills the widgets from the production settings passed in and reads them back in settings(); the
 * job is kept beside them as the rest of what the summary needs. A change of step, lifts, sets,
 * sheet order or surrounding text runs showSummary(), which puts the fields into a copy of the job
 * and words the result. The backdrop's full path lives in a member, since the label may show only
 * the file name. New calibration coefficients go into the kept job and out by signal at once, not
 * through settings().
 */
#include "runsettingsdialog.h"

#include "calibrationdialog.h"
#include "profilejob.h"
#include "runsummary.h"
#include "userguide.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>

// The widgets are filled before their signals are connected, so that filling them does not run
// showSummary() on half-filled fields; the one call after the connections words the first summary.
RunSettingsDialog::RunSettingsDialog(const ProductionSettings &shown, const PrintJob &formJob,
                                     QWidget *parent)
    : QDialog(parent), job(formJob)
{
    setupUi(this);
    sboxStep->setValue(int(shown.step));
    sboxStackSheets->setValue(shown.stackSheets);
    sboxSheetCopies->setValue(shown.sheetCopies);
    chkReverseSheets->setChecked(shown.reverseSheets);
    txtPrefix->setText(shown.prefix);
    txtSuffix->setText(shown.suffix);
    sboxBackdropOpacity->setValue(shown.backdropOpacity);
    showBackdrop(shown.backdrop);
    connect(btnBackdrop, &QPushButton::clicked, this, &RunSettingsDialog::chooseBackdrop);
    connect(btnNoBackdrop, &QPushButton::clicked, this, [this] { showBackdrop(QString()); });

    const auto changed = [this] { showSummary(); };
    connect(sboxStep, QOverload<int>::of(&QSpinBox::valueChanged), this, changed);
    connect(sboxStackSheets, QOverload<int>::of(&QSpinBox::valueChanged), this, changed);
    connect(sboxSheetCopies, QOverload<int>::of(&QSpinBox::valueChanged), this, changed);
    connect(chkReverseSheets, &QCheckBox::toggled, this, changed);
    connect(txtPrefix, &QLineEdit::textChanged, this, changed);
    connect(txtSuffix, &QLineEdit::textChanged, this, changed);
    QPushButton *calibrate = buttons->addButton(tr("Калибровка…"), QDialogButtonBox::ActionRole);
    calibrate->setObjectName(QStringLiteral("btnCalibration"));
    connect(calibrate, &QPushButton::clicked, this, &RunSettingsDialog::showCalibration);
    QPushButton *guide = buttons->addButton(tr("Справка"), QDialogButtonBox::HelpRole);
    guide->setObjectName(QStringLiteral("btnGuide"));
    connect(guide, &QPushButton::clicked, this, [this] { userguide::open(this); });
    // For an order without lifts the field is only greyed: its value stays, and settings() still
    // returns it.
    const bool takesLifts = numbering::definition(job.order).takesLifts;
    labStackSheets->setEnabled(takesLifts);
    sboxStackSheets->setEnabled(takesLifts);
    showSummary();
    // Wrapped texts take the height their width needs only at a width set
    // beforehand; the window then keeps the size its contents ask for.
    const int textWidth = fontMetrics().averageCharWidth() * 60;
    for (QLabel *hint : {labStepHint, labStackSheetsHint, labSheetCopiesHint, labReverseSheetsHint,
                         labTextHint, labBackdropHint, labSummary})
        hint->setMinimumWidth(textWidth);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void RunSettingsDialog::showCalibration()
{
    // exec() blocks until the dialog closes, so it can live on the stack. The kept job takes the
    // new coefficients too, so that a second calibration starts from them and not from the ones
    // this dialog was opened with.
    CalibrationDialog calibration(job.unitsPerCmX, job.unitsPerCmY, this);
    connect(&calibration, &CalibrationDialog::applied, this,
            [this](double coefficientX, double coefficientY) {
                job.unitsPerCmX = coefficientX;
                job.unitsPerCmY = coefficientY;
                emit coefficientsApplied(coefficientX, coefficientY);
            });
    calibration.exec();
}

ProductionSettings RunSettingsDialog::settings() const
{
    ProductionSettings chosen;
    chosen.step = quint64(sboxStep->value());
    chosen.stackSheets = sboxStackSheets->value();
    chosen.sheetCopies = sboxSheetCopies->value();
    chosen.reverseSheets = chkReverseSheets->isChecked();
    chosen.prefix = txtPrefix->text();
    chosen.suffix = txtSuffix->text();
    chosen.backdrop = backdrop;
    chosen.backdropOpacity = sboxBackdropOpacity->value();
    return chosen;
}

void RunSettingsDialog::showSummary()
{
    // The fields go into a copy; the job itself keeps the production settings it came with.
    PrintJob shown = job;
    takeProduction(shown, settings());
    labSummary->setText(runSummary(shown));
}

void RunSettingsDialog::chooseBackdrop()
{
    // With "/scans/form.pdf" set, the file dialog opens in "/scans"; with no backdrop, in the
    // current folder.
    const QString folder = backdrop.isEmpty() ? QDir::currentPath() : QFileInfo(backdrop).path();
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("Подложка: скан или PDF бланка"), folder,
                                     tr("Сканы и PDF (*.png *.jpg *.jpeg *.pdf);;Все файлы (*)"));
    // A cancelled file dialog returns an empty string, which must not clear the backdrop already
    // set.
    if (!chosen.isEmpty())
        showBackdrop(QDir::toNativeSeparators(chosen));
}

void RunSettingsDialog::showBackdrop(const QString &path)
{
    // A path whose file is gone is kept and marked, not dropped, so settings() returns it
    // unchanged. Only an empty path means no backdrop and disables the opacity and the removing
    // button.
    backdrop = path;
    const bool missing = !path.isEmpty() && !QFileInfo(path).isFile();
    labBackdropFile->setText(path.isEmpty() ? tr("нет")
                             : missing      ? tr("%1 (файл не найден)").arg(path)
                                            : QFileInfo(path).fileName());
    labBackdropFile->setToolTip(path);
    btnNoBackdrop->setEnabled(!path.isEmpty());
    sboxBackdropOpacity->setEnabled(!path.isEmpty());
}
