#include "artnum.h"
#include "checkstate.h"
#include "journalwindow.h"
#include "profilejob.h"
#include "runsettingsdialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

// How one profile field shows in the form: read from its control into the
// settings, and applied from the settings to its control through the control's
// ordinary setter, so that the interlocks run as for the user's own input.
struct ArtNum::FormField
{
    std::function<void(ProfileSettings &)> read;
    std::function<void(const ProfileSettings &)> apply;
};

namespace {

// `field` is anything std::invoke maps a ProfileSettings to a reference of:
// a member pointer, or a lambda reaching into a position.
template <typename Field> ArtNum::FormField bind(QLineEdit *edit, Field field)
{
    return {[=](ProfileSettings &s) { std::invoke(field, s) = edit->text(); },
            [=](const ProfileSettings &s) { edit->setText(std::invoke(field, s)); }};
}

template <typename Field> ArtNum::FormField bind(QCheckBox *box, Field field)
{
    return {[=](ProfileSettings &s) { std::invoke(field, s) = isOn(box); },
            [=](const ProfileSettings &s) { setOn(box, std::invoke(field, s)); }};
}

template <typename Field> ArtNum::FormField bind(QSpinBox *box, Field field)
{
    return {[=](ProfileSettings &s) { std::invoke(field, s) = box->value(); },
            [=](const ProfileSettings &s) { box->setValue(std::invoke(field, s)); }};
}

template <typename Field> ArtNum::FormField bind(QDoubleSpinBox *box, Field field)
{
    return {[=](ProfileSettings &s) { std::invoke(field, s) = box->value(); },
            [=](const ProfileSettings &s) { box->setValue(std::invoke(field, s)); }};
}

template <typename Field> ArtNum::FormField bind(QComboBox *list, Field field)
{
    return {[=](ProfileSettings &s) { std::invoke(field, s) = list->currentIndex(); },
            [=](const ProfileSettings &s) { list->setCurrentIndex(std::invoke(field, s)); }};
}

// A pair of radio buttons stored as the caption of the checked one; any other
// text than the first button's caption checks the second.
template <typename Field>
ArtNum::FormField bind(QRadioButton *first, QRadioButton *second, Field field)
{
    return {[=](ProfileSettings &s) {
                std::invoke(field, s) = (first->isChecked() ? first : second)->text();
            },
            [=](const ProfileSettings &s) {
                (std::invoke(field, s) == first->text() ? first : second)->setChecked(true);
            }};
}

template <typename T> auto positionField(int position, T PositionSettings::*field)
{
    return [=](auto &s) -> auto &
    {
        return s.positions[std::size_t(position)].*field;
    };
}

} // namespace

// In the store's key order, which is also the order a profile is applied in:
// a later field wins over what an earlier one set off (the stored digit count
// over the one the start number raised).
std::vector<ArtNum::FormField> ArtNum::FormFields()
{
    std::vector<FormField> fields = {
        bind(txtStartNum, &ProfileSettings::startNumber),
        bind(chkZeroFill, &ProfileSettings::zeroFill),
        bind(sboxRazr, &ProfileSettings::digits),
        bind(sboxNumLists, &ProfileSettings::sheets),
        bind(sboxSizeX, &ProfileSettings::sizeX),
        bind(sboxSizeY, &ProfileSettings::sizeY),
        bind(sboxKoeffX, &ProfileSettings::coefficientX),
        bind(sboxKoeffY, &ProfileSettings::coefficientY),
        bind(sboxNumWidth, &ProfileSettings::across),
        bind(sboxNumHeigth, &ProfileSettings::down),
        bind(chkPrintDialog, &ProfileSettings::showPrintDialog),
        bind(rbNative, rbPdf, &ProfileSettings::driver),
        bind(rbPortrait, rbLandscape, &ProfileSettings::orientation),
        // The stored family chooses the font where it is listed, the stored
        // place in the list otherwise.
        {[this](ProfileSettings &s) {
             s.fontIndex = cmbFont->currentIndex();
             s.fontFamily = cmbFont->currentText();
         },
         [this](const ProfileSettings &s) {
             cmbFont->setCurrentIndex(profileformat::settledFontIndex(s, FontFamilies()));
         }},
        bind(sboxFontSize, &ProfileSettings::fontSize),
        bind(chkBold, &ProfileSettings::bold),
        bind(chkItalic, &ProfileSettings::italic),
        bind(chkUnderline, &ProfileSettings::underline),
        {[this](ProfileSettings &s) { s.color = fontColor; },
         [this](const ProfileSettings &s) {
             if (!s.color.isValid())
                 return;
             fontColor = s.color;
             SetLabelColor(labFontColorValue, fontColor);
         }},
    };
    const int positions = int(chkList.size());
    for (int p = 0; p < positions; ++p)
        fields.push_back(bind(chkList[p], positionField(p, &PositionSettings::enabled)));
    for (int p = 0; p < positions; ++p)
        fields.push_back(bind(dispXList[p], positionField(p, &PositionSettings::offsetX)));
    for (int p = 0; p < positions; ++p)
        fields.push_back(bind(dispYList[p], positionField(p, &PositionSettings::offsetY)));
    for (int p = 0; p < positions; ++p)
        fields.push_back(bind(rotList[p], positionField(p, &PositionSettings::rotation)));
    // A profile written before the order was kept leaves the list as it is.
    fields.push_back({[this](ProfileSettings &s) { s.order = cmbOrder->currentIndex(); },
                      [this](const ProfileSettings &s) {
                          if (s.order >= 0 && s.order < cmbOrder->count())
                              cmbOrder->setCurrentIndex(s.order);
                      }});
    fields.push_back({[this](ProfileSettings &s) { s.production = production; },
                      [this](const ProfileSettings &s) {
                          production = profileformat::settledProduction(s.production);
                      }});
    return fields;
}

ProfileSettings ArtNum::formSettings() const
{
    ProfileSettings settings;
    // The table binds both ways; reading through it changes nothing.
    for (const FormField &field : const_cast<ArtNum *>(this)->FormFields())
        field.read(settings);
    return settings;
}

void ArtNum::ApplySettings(const ProfileSettings &settings)
{
    for (const FormField &field : FormFields())
        field.apply(settings);
}

QStringList ArtNum::FontFamilies() const
{
    QStringList families;
    for (int item = 0; item < cmbFont->count(); ++item)
        families << cmbFont->itemText(item);
    return families;
}

PrintJob ArtNum::ReadPrintJob(bool *bStartValid) const
{
    const ProfileSettings settings = formSettings();
    if (bStartValid)
        settings.startNumber.toULongLong(bStartValid, 10);
    return printJobFromProfile(settings, FontFamilies());
}

void ArtNum::ShowRunSettings()
{
    RunSettingsDialog dialog(production, ReadPrintJob(), this);
    connect(&dialog, &RunSettingsDialog::journalAsked, this, [this, &dialog] {
        JournalWindow journal(JournalPath(), &dialog);
        journal.exec();
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    production = dialog.settings();
    sboxKoeffX->setValue(dialog.coefficientX());
    sboxKoeffY->setValue(dialog.coefficientY());
}
