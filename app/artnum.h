#ifndef ARTNUM_H
#define ARTNUM_H

#include "journal.h"
#include "printjob.h"
#include "profileformat.h"
#include "ui_numdialog.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QKeyEvent;
class QMessageBox;
class QPainter;
class QSettings;
class QWidget;

// The main dialog: the form is the data model, and every operation of the
// program is a private slot or operation of this class. The class is split
// over several source files by concern:
//   artnum.cpp          construction, destruction, SetLabelColor
//   interlocks.cpp      couplings between controls, colour choice
//   formfields.cpp      the form's controls bound to the profile settings
//   showabout.cpp       the About box
//   printrun.cpp        the print run
//   journalrun.cpp      the numbering journal: the check before a run, its line after
//   profiles.cpp        the profile operations
//   profilestore.cpp    opening the profile file, the check before a write
class ArtNum : public QDialog, public Ui::NumDialog
{
    Q_OBJECT

public:
    explicit ArtNum(QWidget *parent = nullptr);
    ~ArtNum() override;

    // The print job as the form states it now. The start number is 0 when
    // its text does not convert; bStartValid, if given, tells which.
    PrintJob ReadPrintJob(bool *bStartValid = nullptr) const;

    // The form as profile settings, read through the same table that applies
    // a profile to it.
    ProfileSettings formSettings() const;

    struct FormField;

    // How often a print run lets the window take its events, in
    // milliseconds. At 0 it does so before every sheet, so that a test can
    // stop a run at the sheet it chooses.
    static constexpr int defaultEventInterval = 50;
    static void setEventInterval(int milliseconds);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void Print();
    void slotControlPrinter(bool bEnable);
    void slotControlChk3(bool bEnable);
    void slotControlChk4(bool bEnable);
    void slotControlChk5(bool bEnable);
    void slotControlChk6(bool bEnable);
    void slotControlChk7(bool bEnable);
    void slotControlChk8(bool bEnable);
    void slotControlChk9(bool bEnable);
    void slotControlChk10(bool bEnable);
    void slotControlChk11(bool bEnable);
    void slotControlChk12(bool bEnable);
    void slotChangeRazr();
    void ShowAbout();
    void SaveProfile();
    void DeleteProfile();
    void SetProfile(QString profile_name);
    void ControlProfileButtons(QString profile_name);
    void ShowColorDialog();
    void ShowRunSettings();

private:
    void SetLabelColor(QWidget *widget, const QColor &color);
    void WarnIfSymbolFont();

    // interlocks
    void ConnectPositionChain();
    void SetPositionAvailable(int position, bool bEnable);

    // the form as settings
    std::vector<FormField> FormFields();
    void ApplySettings(const ProfileSettings &settings);
    QStringList FontFamilies() const;

    // print run
    bool ConfirmPrint(PrintJob &job);
    QString PrintPlanText(const PrintJob &job) const;
    bool ShowPreview(PrintJob &job);
    bool PreparePrinter(PrintJob &job);
    void RunJob(const PrintJob &job);
    void ShowPrintError(const QString &text);

    // the numbering journal
    QString JournalPath() const;
    QString ChosenProfile() const;
    PrintJob InItsSeries(const PrintJob &job) const;
    bool CheckJournal(const PrintJob &job);
    // The run's own check right before its first sheet: the repeats found
    // then must be those the user agreed to (acceptedRepeats).
    QString RecheckJournal(const journal::Contents &contents, const PrintJob &job) const;
    void ShowUnrecorded(const QString &text);
    void ShowRunEnd(const PrintJob &job, PrintOutput output, const QString &destination,
                    int sheetsDone, bool cancelled);
    void WriteNextNumber(const QString &profile, quint64 next);
    void OfferNextNumber(QMessageBox *box, const PrintJob &job, const QString &profile);
    void OfferToFinish(QMessageBox *box, const PrintJob &job, int sheetsDone);
    void FinishJob(PrintJob rest);

    // profiles
    void ConnectProfileList();
    void WriteProfile(QString profile_name);
    void RefreshProfileList();
    void ApplyTypedProfile();
    void OpenProfileStore();
    bool ProfileFileWritable(const char *title, const QString &failure,
                             const QString &profile_name);

    QPrinter printer;
    QColor fontColor;
    ProductionSettings production; // set in «Тираж…», kept with the profile
    QList<QCheckBox *> chkList;
    QList<QDoubleSpinBox *> dispXList;
    QList<QDoubleSpinBox *> dispYList;
    QList<QComboBox *> rotList;
    QSettings *profileStore = nullptr;
    bool printRunning = false;
    QPointer<QMessageBox> runEndBox; // how the last run ended, left open beside the form
    // The numbers the user agreed to print again at the last journal check.
    QVector<numbering::NumberRange> acceptedRepeats;
};

#endif // ARTNUM_H
