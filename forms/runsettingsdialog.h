#ifndef RUNSETTINGSDIALOG_H
#define RUNSETTINGSDIALOG_H

#include "printjob.h"
#include "profileformat.h"
#include "ui_runsettingsdialog.h"

#include <QDialog>

#include <functional>
#include <vector>

// «Тираж…»: the production settings of the main form's job (step, lifts,
// sets, the last sheet first, text around the number, the backdrop of the
// preview), each with a line on what it does, and below them a live line on
// what the job then prints; «Калибровка…», the codes of the number
// («Коды…»), the customer's design («Макет…») and the guide («Справка») from here.
class RunSettingsDialog : public QDialog, public Ui::RunSettingsDialog
{
    Q_OBJECT

public:
    // `job` is the main form's job; the dialog shows it with its own settings.
    RunSettingsDialog(const ProductionSettings &settings, const PrintJob &job,
                      QWidget *parent = nullptr);

    ProductionSettings settings() const;

    // The form's coefficients, those of «Применить» of the calibration if it
    // was applied: the form takes them only when the window is accepted.
    double coefficientX() const { return job.unitsPerCmX; }
    double coefficientY() const { return job.unitsPerCmY; }

signals:
    // «Журнал…»: the journal's window, which the main dialog opens.
    void journalAsked();

private:
    void showCalibration();
    void showCodes();
    void showDesign();
    void showSummary();
    void chooseBackdrop();
    void showBackdrop(const QString &path);
    void bindControls();

    // How one control of the window shows its setting and puts it back.
    struct Binding
    {
        std::function<void(const ProductionSettings &)> show;
        std::function<void(ProductionSettings &)> take;
    };
    template <typename Control, typename Field>
    void bind(Control *control, Field ProductionSettings::*field);

    PrintJob job;
    const double formCoefficientX;
    const double formCoefficientY;
    QString backdrop;
    CodePositions codePositions;
    QString design;
    DesignPlacement designPlacement = DesignPlacement::Object;
    std::vector<Binding> bindings;
};

#endif // RUNSETTINGSDIALOG_H
