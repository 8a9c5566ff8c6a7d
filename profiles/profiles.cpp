#include "artnum.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QVariant>

#include <functional>

namespace {

// How one stored value travels between its control and the store. Reading a
// missing key gives an invalid QVariant, whose conversions yield the empty
// text, false or 0 that a missing key stands for.
struct Binding
{
    std::function<QVariant()> fromForm;
    std::function<void(const QVariant &)> toForm;
};

Binding bindText(QLineEdit *edit)
{
    return {[edit] { return QVariant(edit->text()); },
            [edit](const QVariant &value) { edit->setText(value.toString()); }};
}

Binding bindCheck(QCheckBox *box)
{
    return {[box] { return QVariant(box->checkState() == Qt::Checked); },
            [box](const QVariant &value) {
                box->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked);
            }};
}

Binding bindInt(QSpinBox *box)
{
    return {[box] { return QVariant(box->value()); },
            [box](const QVariant &value) { box->setValue(value.toInt()); }};
}

Binding bindDouble(QDoubleSpinBox *box)
{
    return {[box] { return QVariant(box->value()); },
            [box](const QVariant &value) { box->setValue(value.toDouble()); }};
}

Binding bindIndex(QComboBox *list)
{
    return {[list] { return QVariant(list->currentIndex()); },
            [list](const QVariant &value) { list->setCurrentIndex(value.toInt()); }};
}

// A pair of radio buttons is stored as the caption of the checked one; only
// the exact caption of the first button chooses it back.
Binding bindChoice(QRadioButton *first, QRadioButton *second)
{
    return {[first, second] { return QVariant((first->isChecked() ? first : second)->text()); },
            [first, second](const QVariant &value) {
                (value.toString() == first->text() ? first : second)->setChecked(true);
            }};
}

// The store keeps its first error for ever (a malformed file read at start, an
// earlier failed write), so its own status() cannot tell whether this flush
// worked. A second settings object on the same file shares the pending changes
// and starts with a clean status: it retries whatever the flush left unwritten.
bool flushProfileStore(QSettings &store)
{
    store.sync();
    const QSettings check(store.fileName(), QSettings::IniFormat);
    return check.status() == QSettings::NoError;
}

// The store would turn a separator into a nested group, listed under another
// name, and remove() would delete a group or key inside another profile.
bool hasGroupSeparator(const QString &profile_name)
{
    return profile_name.contains(QLatin1Char('/')) || profile_name.contains(QLatin1Char('\\'));
}

const char *const saveTitle = "Сохранение профиля...";
const char *const deleteTitle = "Удаление профиля...";

void warn(QWidget *parent, const char *title, const QString &text)
{
    QMessageBox::warning(parent, QString::fromUtf8(title), text);
}

QString separatorWarning()
{
    return QString::fromUtf8("Имя профиля не может содержать символы «/» и «\\». "
                             "Введите другое имя.");
}

class ReturnKeyFilter : public QObject
{
public:
    ReturnKeyFilter(QObject *parent, std::function<void()> onReturn)
        : QObject(parent), onReturn(std::move(onReturn))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        onReturn();
        return true;
    }

private:
    std::function<void()> onReturn;
};

} // namespace

struct ArtNum::ProfileKey
{
    QString name;
    Binding binding;
};

// The keys in file order: the general settings, then each kind of position
// control for positions 1 to 12.
QList<ArtNum::ProfileKey> ArtNum::profileKeys()
{
    const Binding numberColour = {[this] { return QVariant(fontColor.name()); },
                                  [this](const QVariant &value) {
                                      const QColor colour(value.toString());
                                      if (!colour.isValid())
                                          return;
                                      fontColor = colour;
                                      SetLabelColor(labFontColorValue, fontColor);
                                  }};
    QList<ProfileKey> keys = {
        {"StartNumber", bindText(txtStartNum)},
        {"ZeroFill", bindCheck(chkZeroFill)},
        {"NumDigits", bindInt(sboxRazr)},
        {"NumLists", bindInt(sboxNumLists)},
        {"SizeX", bindDouble(sboxSizeX)},
        {"SizeY", bindDouble(sboxSizeY)},
        {"KoeffX", bindDouble(sboxKoeffX)},
        {"KoeffY", bindDouble(sboxKoeffY)},
        {"NumX", bindInt(sboxNumWidth)},
        {"NumY", bindInt(sboxNumHeigth)},
        {"ShowPrintDialog", bindCheck(chkPrintDialog)},
        {"Driver", bindChoice(rbNative, rbPdf)},
        {"Orientation", bindChoice(rbPortrait, rbLandscape)},
        {"FontName", bindIndex(cmbFont)},
        {"FontSize", bindInt(sboxFontSize)},
        {"FontBold", bindCheck(chkBold)},
        {"FontItalic", bindCheck(chkItalic)},
        {"FontUnderline", bindCheck(chkUnderline)},
        {"FontColor", numberColour},
    };
    const auto numbered = [](const char *prefix, int i) {
        return QString::fromLatin1(prefix) + QString::number(i + 1);
    };
    for (int i = 0; i < chkList.size(); ++i)
        keys.append({numbered("chk", i), bindCheck(chkList.at(i))});
    for (int i = 0; i < dispXList.size(); ++i)
        keys.append({numbered("DispX", i), bindDouble(dispXList.at(i))});
    for (int i = 0; i < dispYList.size(); ++i)
        keys.append({numbered("DispY", i), bindDouble(dispYList.at(i))});
    for (int i = 0; i < rotList.size(); ++i)
        keys.append({numbered("Rot", i), bindIndex(rotList.at(i))});
    return keys;
}

// A profile is applied only when the user picks it; refilling the list after
// a save or a delete changes the current entry without applying anything.
void ArtNum::connectProfileList()
{
    connect(cmbProfile, &QComboBox::textActivated, this, &ArtNum::SetProfile);
    connect(cmbProfile, &QComboBox::currentTextChanged, this, &ArtNum::ControlProfileButtons);
    connect(cmbProfile, &QComboBox::editTextChanged, this, &ArtNum::ControlProfileButtons);
    connect(cmbProfile, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { ControlProfileButtons(cmbProfile->currentText()); });

    // Names differ by letter case; the field would otherwise complete and
    // match "keep" to a stored "Keep".
    cmbProfile->completer()->setCaseSensitivity(Qt::CaseSensitive);
    cmbProfile->lineEdit()->installEventFilter(
        new ReturnKeyFilter(cmbProfile, [this] { ApplyTypedProfile(); }));
}

// Return in the profile field applies the profile of exactly the name typed,
// and nothing else: no entry is added for the name, which would look saved,
// and the dialog does not take the key for its default button, Print.
void ArtNum::ApplyTypedProfile()
{
    const QString profile_name = cmbProfile->currentText();
    const int row = cmbProfile->findText(profile_name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0)
        return;
    cmbProfile->setCurrentIndex(row);
    SetProfile(profile_name);
}

void ArtNum::SaveProfile()
{
    WriteProfile(cmbProfile->currentText());
}

void ArtNum::WriteProfile(QString profile_name)
{
    if (profile_name.isEmpty() || hasGroupSeparator(profile_name)) {
        warn(this, saveTitle,
             profile_name.isEmpty() ? QString::fromUtf8("Введите имя профиля!")
                                    : separatorWarning());
        cmbProfile->setFocus();
        return;
    }

    if (!ProfileFileWritable(saveTitle, QString::fromUtf8("Профиль «%1» не записан. %2"),
                             profile_name))
        return;

    const bool isNew = !profileStore->childGroups().contains(profile_name);
    profileStore->beginGroup(profile_name);
    for (const ProfileKey &key : profileKeys())
        profileStore->setValue(key.name, key.binding.fromForm());
    profileStore->endGroup();

    if (isNew) {
        RefreshProfileList();
        cmbProfile->setCurrentIndex(cmbProfile->findText(profile_name));
    }

    if (!flushProfileStore(*profileStore))
        warn(this, saveTitle,
             QString::fromUtf8("Профиль «%1» не записан в файл %2.\n"
                               "Проверьте, что файл и его папка доступны для записи "
                               "и на диске есть свободное место.")
                 .arg(profile_name, profileStore->fileName()));
}

void ArtNum::SetProfile(QString profile_name)
{
    if (profile_name.isEmpty() || !profileStore->childGroups().contains(profile_name))
        return;

    profileStore->beginGroup(profile_name);
    for (const ProfileKey &key : profileKeys())
        key.binding.toForm(profileStore->value(key.name, QVariant()));
    profileStore->endGroup();
}

void ArtNum::DeleteProfile()
{
    const QString profile_name = cmbProfile->currentText();
    // An empty name given to remove() would wipe every profile.
    if (profile_name.isEmpty()) {
        warn(this, deleteTitle,
             QString::fromUtf8("Выберите в списке профиль, который нужно удалить."));
        return;
    }
    if (hasGroupSeparator(profile_name)) {
        warn(this, deleteTitle, separatorWarning());
        return;
    }

    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, QString::fromUtf8(deleteTitle), tr("Удалить профиль '%1'?").arg(profile_name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return;

    if (!ProfileFileWritable(deleteTitle, QString::fromUtf8("Профиль «%1» не удалён. %2"),
                             profile_name))
        return;

    profileStore->remove(profile_name);
    RefreshProfileList();

    if (!flushProfileStore(*profileStore))
        warn(this, deleteTitle,
             QString::fromUtf8("Профиль «%1» не удалён из файла %2.\n"
                               "Проверьте, что файл и его папка доступны для записи.")
                 .arg(profile_name, profileStore->fileName()));
}

// No entry is made current: the name in the field is what Save writes to,
// and a name the user did not choose would take the form over a profile.
void ArtNum::RefreshProfileList()
{
    cmbProfile->clear();
    cmbProfile->clearEditText();
    cmbProfile->addItems(profileStore->childGroups());
    cmbProfile->setCurrentIndex(-1);
}

void ArtNum::ControlProfileButtons(QString profile_name)
{
    btnDeleteProfile->setEnabled(cmbProfile->currentIndex() >= 0);
    if (!profile_name.isEmpty())
        btnSaveProfile->setEnabled(true);
}
