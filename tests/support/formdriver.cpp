/*
 * Types a PrintJob into the main dialog through its controls and checks that the dialog reads the
 * same job back. Plain fields, positions and the font are set directly, while the colour and the
 * production settings go through modal dialogs. For those, a ModalAnswerer gets its actions before
 * the button is clicked, and answers from its timer while the click is still under way. The
 * helpers report no failure themselves: a value the form did not take shows up in the one
 * comparison at the end of fillForm.
 */
#include "formdriver.h"

#include "artnum.h"
#include "checkstate.h"
#include "modalanswerer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

namespace {

const int positionCount = 12;

// Turns device units into the centimetres the field shows: 100 units at 40 per centimetre become
// 2.5. A coefficient of zero or less gives 0.0 instead of a division by zero.
void setLength(QDoubleSpinBox *box, int units, double unitsPerCm)
{
    box->setValue(unitsPerCm > 0 ? units / unitsPerCm : 0.0);
}

QString positioned(const char *prefix, int position)
{
    return QLatin1String(prefix) + QString::number(position);
}

// Copy i goes to the controls numbered i + 1, so copies[0] fills sboxX1, sboxY1 and cmbRot1. An
// angle of 90 selects item 2; one that is no multiple of 45, such as 50, gives index -1 and leaves
// nothing selected.
void fillPositions(ArtNum &dialog, const QVector<NumberCopy> &copies, FormScale scale)
{
    // In ascending order: each position is offered only once the one before is on.
    for (int position = 2; position <= positionCount; ++position)
        setOn(control<QCheckBox>(&dialog, positioned("chk", position)), position <= copies.size());
    // Copies past the twelfth have no controls and are passed over here. Positions beyond the
    // job's copies are switched off above, but their offsets and angles keep what they held.
    for (int i = 0; i < copies.size() && i < positionCount; ++i) {
        const int position = i + 1;
        setLength(control<QDoubleSpinBox>(&dialog, positioned("sboxX", position)),
                  copies[i].offsetX, scale.unitsPerCmX);
        setLength(control<QDoubleSpinBox>(&dialog, positioned("sboxY", position)),
                  copies[i].offsetY, scale.unitsPerCmY);
        // The items run from "0" to "315" in steps of 45 degrees.
        control<QComboBox>(&dialog, positioned("cmbRot", position))
            ->setCurrentIndex(copies[i].angle % 45 == 0 ? copies[i].angle / 45 : -1);
    }
}

void fillFont(ArtNum &dialog, const QFont &font)
{
    auto *fonts = control<QFontComboBox>(&dialog, QStringLiteral("cmbFont"));
    // findText gives -1 for a family the list lacks. The current font then stays, and fillForm's
    // comparison has to notice the difference.
    const int index = fonts->findText(font.family());
    if (index >= 0)
        fonts->setCurrentIndex(index);
    control<QSpinBox>(&dialog, QStringLiteral("sboxFontSize"))->setValue(font.pointSize());
    setOn(control<QCheckBox>(&dialog, QStringLiteral("chkBold")), font.bold());
    setOn(control<QCheckBox>(&dialog, QStringLiteral("chkItalic")), font.italic());
    setOn(control<QCheckBox>(&dialog, QStringLiteral("chkUnderline")), font.underline());
}

void chooseColour(ArtNum &dialog, const QColor &colour)
{
    // The answerer lives until this function returns, so the dialog must be answered while click()
    // below is still running. That is also why the action is queued before the click.
    ModalAnswerer answerer;
    answerer.then([colour](QWidget *modal) {
        auto *colours = qobject_cast<QColorDialog *>(modal);
        if (!colours) {
            // Some other dialog came up: it is rejected so that the click can return and the test
            // does not hang.
            if (auto *other = qobject_cast<QDialog *>(modal))
                other->reject();
            return;
        }
        colours->setCurrentColor(colour);
        colours->accept();
    });
    control<QPushButton>(&dialog, QStringLiteral("btnFontColor"))->click();
}

// The production settings, typed into «Тираж…» and accepted there, unless
// they are the ones the form holds.
void fillRunSettings(ArtNum &dialog, const PrintJob &job)
{
    const PrintJob read = dialog.ReadPrintJob();
    // When all of these agree, «Тираж…» is not opened at all, so a job with the form's own
    // settings needs no modal window.
    if (read.production.step == job.production.step &&
        read.production.stackSheets == job.production.stackSheets &&
        read.production.sheetCopies == job.production.sheetCopies &&
        read.production.reverseSheets == job.production.reverseSheets &&
        read.production.prefix == job.production.prefix &&
        read.production.suffix == job.production.suffix &&
        read.production.checkDigit == job.production.checkDigit &&
        read.production.cutMarks == job.production.cutMarks &&
        read.production.codes == job.production.codes)
        return;
    // Settled before the click, because it decides both how many actions are queued and how the
    // first one ends.
    const bool codesChange = read.production.codes != job.production.codes;
    ModalAnswerer answerer;
    answerer.then([job, codesChange](QWidget *modal) {
        auto *run = qobject_cast<QDialog *>(modal);
        // The name is checked before a control is looked up: control() ends the whole program when
        // a name is missing, whereas a wrong dialog should just be closed.
        if (!run || modal->objectName() != QLatin1String("RunSettingsDialog")) {
            if (run)
                run->reject();
            return;
        }
        control<QSpinBox>(run, QStringLiteral("sboxStep"))->setValue(int(job.production.step));
        control<QSpinBox>(run, QStringLiteral("sboxStackSheets"))
            ->setValue(job.production.stackSheets);
        control<QSpinBox>(run, QStringLiteral("sboxSheetCopies"))
            ->setValue(job.production.sheetCopies);
        setOn(control<QCheckBox>(run, QStringLiteral("chkReverseSheets")),
              job.production.reverseSheets);
        control<QLineEdit>(run, QStringLiteral("txtPrefix"))->setText(job.production.prefix);
        control<QLineEdit>(run, QStringLiteral("txtSuffix"))->setText(job.production.suffix);
        control<QComboBox>(run, QStringLiteral("cmbCheckDigit"))
            ->setCurrentIndex(int(job.production.checkDigit));
        setOn(control<QCheckBox>(run, QStringLiteral("chkCutMarks")), job.production.cutMarks);
        // With the codes unchanged there is no second dialog, and the first is accepted on the
        // spot.
        if (!codesChange) {
            run->accept();
            return;
        }
        // «Коды…» opens over «Тираж…»: clicked from a timer of its own, so
        // that the answerer goes on polling while it is open.
        QTimer::singleShot(0, run, [run] {
            control<QPushButton>(run, QStringLiteral("btnCodes"))->click();
            // Accepted after the click, as «Тираж…» has to stay open while the codes are being set
            // from it.
            run->accept();
        });
    });
    // Actions are taken in the order they were queued, one for each new modal window. The answerer
    // skips the window it handled last, so this one waits for «Коды…» and is not spent on
    // «Тираж…».
    if (codesChange)
        answerer.then([job](QWidget *modal) {
            auto *codes = qobject_cast<QDialog *>(modal);
            // The local variable does not hide the namespace here: a name before :: is looked up
            // among namespaces and types only.
            for (int p = 0; p < codes::positionCount; ++p) {
                const CodeSettings &code = job.production.codes[size_t(p)];
                const QString n = QString::number(p + 1);
                control<QComboBox>(codes, "cmbCode" + n)->setCurrentIndex(int(code.symbology));
                control<QDoubleSpinBox>(codes, "sboxCodeX" + n)->setValue(code.offsetX);
                control<QDoubleSpinBox>(codes, "sboxCodeY" + n)->setValue(code.offsetY);
                control<QDoubleSpinBox>(codes, "sboxCodeSize" + n)->setValue(code.size);
                // The items go in quarter turns: 270 degrees select item 3.
                control<QComboBox>(codes, "cmbCodeRot" + n)->setCurrentIndex(code.angle / 90);
                control<QLineEdit>(codes, "txtCodeContent" + n)->setText(code.contentTemplate);
            }
            codes->accept();
        });
    control<QPushButton>(&dialog, QStringLiteral("btnRunSettings"))->click();
}

} // namespace

// The order matters in places: zero fill comes before the digit count, and the comparison comes
// after every dialog has closed.
bool fillForm(ArtNum &dialog, const PrintJob &job, FormScale scale)
{
    control<QLineEdit>(&dialog, QStringLiteral("txtStartNum"))->setText(QString::number(job.start));
    // Switching zero fill on raises the digit count to the start number's
    // length; the job's own width is set after that.
    setOn(control<QCheckBox>(&dialog, QStringLiteral("chkZeroFill")), job.fillWidth > 0);
    // With a width of 0 the digit count is left as it stands.
    if (job.fillWidth > 0)
        control<QSpinBox>(&dialog, QStringLiteral("sboxRazr"))->setValue(job.fillWidth);
    control<QSpinBox>(&dialog, QStringLiteral("sboxNumWidth"))->setValue(job.grid.across);
    control<QSpinBox>(&dialog, QStringLiteral("sboxNumHeigth"))->setValue(job.grid.down);
    control<QSpinBox>(&dialog, QStringLiteral("sboxNumLists"))->setValue(job.grid.sheets);
    control<QComboBox>(&dialog, QStringLiteral("cmbOrder"))->setCurrentIndex(int(job.order));
    control<QDoubleSpinBox>(&dialog, QStringLiteral("sboxKoeffX"))->setValue(scale.unitsPerCmX);
    control<QDoubleSpinBox>(&dialog, QStringLiteral("sboxKoeffY"))->setValue(scale.unitsPerCmY);
    // A step of 160 units at 40 per centimetre is typed as 4.0.
    setLength(control<QDoubleSpinBox>(&dialog, QStringLiteral("sboxSizeX")), job.stepX,
              scale.unitsPerCmX);
    setLength(control<QDoubleSpinBox>(&dialog, QStringLiteral("sboxSizeY")), job.stepY,
              scale.unitsPerCmY);
    fillPositions(dialog, job.copies, scale);
    fillFont(dialog, job.font);
    // The colour dialog is opened only for a colour the form does not hold yet.
    if (dialog.ReadPrintJob().color != job.color)
        chooseColour(dialog, job.color);
    control<QRadioButton>(&dialog, job.orientation == QPageLayout::Portrait
                                       ? QStringLiteral("rbPortrait")
                                       : QStringLiteral("rbLandscape"))
        ->setChecked(true);
    control<QRadioButton>(&dialog, job.output == PrintOutput::Native ? QStringLiteral("rbNative")
                                                                     : QStringLiteral("rbPdf"))
        ->setChecked(true);
    fillRunSettings(dialog, job);

    // The coefficients are the scale's, whatever the job says of them.
    PrintJob asked = job;
    // Without this, a job carrying other coefficients than the scale would fail the comparison
    // even with every field filled as asked.
    asked.unitsPerCmX = scale.unitsPerCmX;
    asked.unitsPerCmY = scale.unitsPerCmY;
    const PrintJob read = dialog.ReadPrintJob();
    if (read == asked)
        return true;
    // Both jobs are printed in full, so the field that differs can be found from the test's
    // output.
    qWarning().noquote() << "the form cannot hold the job:\n  asked" << asked << "\n  holds"
                         << read;
    return false;
}
