/*
 * Edits a job's production settings on copies and words at once what the job would print.
 * bindControls() pairs the simple controls with their settings, while the backdrop, codes, design
 * and calibration coefficients are members changed through buttons and further dialogs. settings()
 * joins both sources, and showSummary() puts the result into a copy of the job. The constructor
 * keeps an order: controls are created, bound, filled, and only then limited by one another.
 */
#include "runsettingsdialog.h"

#include "calibrationdialog.h"
#include "codesdialog.h"
#include "designdialog.h"
#include "profilejob.h"
#include "returnkey.h"
#include "runsummary.h"
#include "userguide.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>

RunSettingsDialog::RunSettingsDialog(const ProductionSettings &shown, const PrintJob &formJob,
                                     QWidget *parent)
    : QDialog(parent), job(formJob), formCoefficientX(formJob.unitsPerCmX),
      formCoefficientY(formJob.unitsPerCmY)
{
    setupUi(this);
    keepReturnInFields(this);
    // Filled before the bindings are shown, since setCurrentIndex() can select only an item that
    // exists; enum order makes the index equal the Method value.
    for (int m = 0; m < checkdigit::methodCount; ++m)
        cmbCheckDigit->addItem(checkdigit::caption(checkdigit::Method(m)));
    bindControls();
    for (const Binding &binding : bindings)
        binding.show(shown);
    showBackdrop(shown.backdrop);
    connect(btnBackdrop, &QPushButton::clicked, this, &RunSettingsDialog::chooseBackdrop);
    connect(btnNoBackdrop, &QPushButton::clicked, this, [this] { showBackdrop(QString()); });
    QPushButton *calibrate = buttons->addButton(tr("Калибровка…"), QDialogButtonBox::ActionRole);
    calibrate->setObjectName(QStringLiteral("btnCalibration"));
    connect(calibrate, &QPushButton::clicked, this, &RunSettingsDialog::showCalibration);
    QPushButton *journal = buttons->addButton(tr("Журнал…"), QDialogButtonBox::ActionRole);
    journal->setObjectName(QStringLiteral("btnJournal"));
    connect(journal, &QPushButton::clicked, this, &RunSettingsDialog::journalAsked);
    codePositions = shown.codes;
    QPushButton *codes = buttons->addButton(tr("Коды…"), QDialogButtonBox::ActionRole);
    codes->setObjectName(QStringLiteral("btnCodes"));
    connect(codes, &QPushButton::clicked, this, &RunSettingsDialog::showCodes);
    design = shown.design;
    designPlacement = shown.designPlacement;
    QPushButton *designButton = buttons->addButton(tr("Макет…"), QDialogButtonBox::ActionRole);
    designButton->setObjectName(QStringLiteral("btnDesign"));
    connect(designButton, &QPushButton::clicked, this, &RunSettingsDialog::showDesign);
    QPushButton *guide = buttons->addButton(tr("Справка"), QDialogButtonBox::HelpRole);
    guide->setObjectName(QStringLiteral("btnGuide"));
    connect(guide, &QPushButton::clicked, this, [this] { userguide::open(this); });
    // A part beyond the set's parts is no part of it.
    sboxSetPart->setMaximum(sboxSetParts->value());
    // Tied only after the stored values are shown: the part is filled before the number of parts
    // and would otherwise be clamped to the number the form starts with. Lowering the parts from 3
    // to 2 while part 3 is chosen turns it into part 2, and its own binding then refreshes the
    // summary.
    connect(sboxSetParts, QOverload<int>::of(&QSpinBox::valueChanged), sboxSetPart,
            &QSpinBox::setMaximum);
    // The order comes with the job and does not change here, so one check is enough. A disabled
    // sboxStackSheets still hands its value to settings().
    const bool takesLifts = numbering::definition(job.order).takesLifts;
    labStackSheets->setEnabled(takesLifts);
    sboxStackSheets->setEnabled(takesLifts);
    // Filling the bound controls may already have shown summaries of half-loaded settings; this
    // one sees the codes and the design too.
    showSummary();
    // Wrapped texts take the height their width needs only at a width set
    // beforehand; the window then keeps the size its contents ask for.
    const int textWidth = fontMetrics().averageCharWidth() * 60;
    for (QLabel *hint :
         {labStepHint, labStackSheetsHint, labSheetCopiesHint, labReverseSheetsHint, labTextHint,
          labCheckDigitHint, labBackdropHint, labSeriesHint, labSummary})
        hint->setMinimumWidth(textWidth);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void RunSettingsDialog::showCodes()
{
    CodesDialog dialog(codePositions, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    codePositions = dialog.positions();
    showSummary();
}

void RunSettingsDialog::showDesign()
{
    DesignDialog dialog(design, designPlacement, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    design = dialog.design();
    designPlacement = dialog.placement();
    showSummary();
}

// Unlike the codes and the design, applied coefficients go into `job` straight away, however the
// calibration window is then closed, and opening it again starts from them.
void RunSettingsDialog::showCalibration()
{
    CalibrationDialog calibration(job.unitsPerCmX, job.unitsPerCmY, this);
    connect(&calibration, &CalibrationDialog::applied, this, [this](double x, double y) {
        job.unitsPerCmX = x;
        job.unitsPerCmY = y;
        showSummary();
    });
    calibration.exec();
}

namespace {

// The types of control and field together choose the overload for bind(), so a field of a new type
// may need its own showValue() here. QSpinBox holds an int, hence the cast.
void showValue(QSpinBox *box, quint64 value)
{
    box->setValue(int(value));
}
void showValue(QSpinBox *box, int value)
{
    box->setValue(value);
}
void showValue(QCheckBox *box, bool value)
{
    box->setChecked(value);
}
void showValue(QLineEdit *line, const QString &value)
{
    line->setText(value);
}
void showValue(QComboBox *list, checkdigit::Method value)
{
    list->setCurrentIndex(int(value));
}

int valueOf(const QSpinBox *box)
{
    return box->value();
}
bool valueOf(const QCheckBox *box)
{
    return box->isChecked();
}
QString valueOf(const QLineEdit *line)
{
    return line->text();
}
int valueOf(const QComboBox *list)
{
    return list->currentIndex();
}

// The argument only selects the overload and is not read. QOverload<int> names the signal that
// carries the number where Qt also has one carrying text.
auto changeSignal(QSpinBox *)
{
    return QOverload<int>::of(&QSpinBox::valueChanged);
}
auto changeSignal(QCheckBox *)
{
    return &QCheckBox::toggled;
}
auto changeSignal(QLineEdit *)
{
    return &QLineEdit::textChanged;
}
auto changeSignal(QComboBox *)
{
    return QOverload<int>::of(&QComboBox::currentIndexChanged);
}

} // namespace

// Stores a pair of closures: one writes the setting into the control, the other reads it back,
// cast to the field's type, so list index 2 becomes checkdigit::Method(2).
template <typename Control, typename Field>
void RunSettingsDialog::bind(Control *control, Field ProductionSettings::*field)
{
    bindings.push_back(
        {[control, field](const ProductionSettings &s) { showValue(control, s.*field); },
         [control, field](ProductionSettings &s) { s.*field = Field(valueOf(control)); }});
    connect(control, changeSignal(control), this, [this] { showSummary(); });
}

// Every control bound to its setting, one row each; a change of any of them
// shows the job anew.
void RunSettingsDialog::bindControls()
{
    bind(sboxStep, &ProductionSettings::step);
    bind(sboxStackSheets, &ProductionSettings::stackSheets);
    bind(sboxSheetCopies, &ProductionSettings::sheetCopies);
    bind(chkReverseSheets, &ProductionSettings::reverseSheets);
    bind(chkCutMarks, &ProductionSettings::cutMarks);
    bind(txtPrefix, &ProductionSettings::prefix);
    bind(txtSuffix, &ProductionSettings::suffix);
    bind(cmbCheckDigit, &ProductionSettings::checkDigit);
    bind(sboxBackdropOpacity, &ProductionSettings::backdropOpacity);
    bind(txtSeries, &ProductionSettings::series);
    bind(sboxSetPart, &ProductionSettings::setPart);
    bind(sboxSetParts, &ProductionSettings::setParts);
    bind(chkDescending, &ProductionSettings::descending);
}

// Starts from default settings: a field with neither a binding nor a line below comes back as its
// default, not as the value given to the constructor.
ProductionSettings RunSettingsDialog::settings() const
{
    ProductionSettings chosen;
    for (const Binding &binding : bindings)
        binding.take(chosen);
    chosen.backdrop = backdrop;
    chosen.codes = codePositions;
    chosen.design = design;
    chosen.designPlacement = designPlacement;
    return chosen;
}

void RunSettingsDialog::showSummary()
{
    PrintJob shown = job;
    shown.production = settings();
    QString summary = runSummary(shown);
    // Exact comparison works because both sides are copies of the same numbers until a calibration
    // is applied. The text rounds to one decimal, so a change from 400 to 400.04 adds the line but
    // shows 400,0.
    if (job.unitsPerCmX != formCoefficientX || job.unitsPerCmY != formCoefficientY) {
        const QLocale russian(QLocale::Russian);
        summary += tr("\nКалибровка: коэффициенты X %1, Y %2 — в форму по OK.")
                       .arg(russian.toString(job.unitsPerCmX, 'f', 1),
                            russian.toString(job.unitsPerCmY, 'f', 1));
    }
    labSummary->setText(summary);
}

void RunSettingsDialog::chooseBackdrop()
{
    const QString folder = backdrop.isEmpty() ? QDir::currentPath() : QFileInfo(backdrop).path();
    const QString chosen =
        QFileDialog::getOpenFileName(this, tr("Подложка: скан или PDF бланка"), folder,
                                     tr("Сканы и PDF (*.png *.jpg *.jpeg *.pdf);;Все файлы (*)"));
    // Empty means the chooser was cancelled; passing it on would remove the backdrop.
    if (!chosen.isEmpty())
        showBackdrop(QDir::toNativeSeparators(chosen));
}

// An empty path removes the backdrop. A path to no file stays in `backdrop` with only the label
// saying so, and its opacity can still be set.
void RunSettingsDialog::showBackdrop(const QString &path)
{
    backdrop = path;
    const bool missing = !path.isEmpty() && !QFileInfo(path).isFile();
    labBackdropFile->setText(path.isEmpty() ? tr("нет")
                             : missing      ? tr("%1 (файл не найден)").arg(path)
                                            : QFileInfo(path).fileName());
    labBackdropFile->setToolTip(path);
    btnNoBackdrop->setEnabled(!path.isEmpty());
    sboxBackdropOpacity->setEnabled(!path.isEmpty());
}
