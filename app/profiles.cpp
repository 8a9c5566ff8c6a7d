#include "artnum.h"
#include "checkstate.h"
#include "profilefile.h"
#include "profileformat.h"
#include "profilesync.h"

#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>

#include <functional>

namespace {

// The store keeps its first error for ever (a malformed file read at start, an
// earlier failed write), so its own status() cannot tell whether this flush
// worked. A second settings object on the same file shares the pending changes
// and starts with a clean status: it retries whatever the flush left unwritten.
bool flushProfileStore(QSettings &store)
{
    return profilefile::syncStore(store);
}

// The store would turn a separator into a nested group, listed under another
// name, and remove() would delete a group or key inside another profile.
bool hasGroupSeparator(const QString &profile_name)
{
    return profile_name.contains(QLatin1Char('/')) || profile_name.contains(QLatin1Char('\\'));
}

const char *const saveTitle = "Сохранение профиля...";
const char *const deleteTitle = "Удаление профиля...";
const char *const applyTitle = "Загрузка профиля...";

void warn(QWidget *parent, const char *title, const QString &text)
{
    QMessageBox::warning(parent, QString::fromUtf8(title), text);
}

QString separatorWarning()
{
    return QString::fromUtf8("Имя профиля не может содержать символы «/» и «\\». "
                             "Введите другое имя.");
}

// The store files some names under one section (any spelling of "general";
// on Windows, names that differ in letter case alone): the save would
// overwrite the other profile, and one of the two names would be gone.
QString sectionTakenWarning(const QString &profile_name, const QString &other)
{
    return QString::fromUtf8("Профиль «%1» не записан: в файле профилей это имя не отличить от "
                             "имени профиля «%2», и он был бы записан поверх него. Чтобы "
                             "изменить профиль «%2», выберите его в списке; иначе введите "
                             "другое имя.")
        .arg(profile_name, other);
}

QString missingFontWarning(const QString &profile_name, const QString &family,
                           const QComboBox *fonts)
{
    const QString chosen =
        fonts->currentIndex() >= 0
            ? QString::fromUtf8("Выбран шрифт «%1» — по его месту в списке шрифтов.")
                  .arg(fonts->currentText())
            : QString::fromUtf8("Шрифт в списке не выбран.");
    return QString::fromUtf8("Шрифт «%1» профиля «%2» не установлен.\n%3\n"
                             "Проверьте шрифт перед печатью.")
        .arg(family, profile_name, chosen);
}

class ReturnKeyFilter : public QObject
{
public:
    ReturnKeyFilter(QObject *parent, std::function<void()> action)
        : QObject(parent), onReturn(std::move(action))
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

// A profile is applied only when the user picks it; refilling the list after
// a save or a delete changes the current entry without applying anything.
void ArtNum::ConnectProfileList()
{
    connect(cmbProfile, &QComboBox::textActivated, this, &ArtNum::SetProfile);
    connect(cmbProfile, &QComboBox::currentTextChanged, this, &ArtNum::ControlProfileButtons);
    connect(cmbProfile, &QComboBox::editTextChanged, this, &ArtNum::ControlProfileButtons);
    connect(cmbProfile, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { ControlProfileButtons(cmbProfile->currentText()); });

    // Names differ by letter case; the field would otherwise complete and
    // match "keep" to a stored "Keep".
    cmbProfile->completer()->setCaseSensitivity(Qt::CaseSensitive);
    // When the field loses the focus, the combo box would apply the profile
    // whose name was typed: typing a stored name and clicking Save to
    // overwrite it would first throw the form away.
    disconnect(cmbProfile->lineEdit(), &QLineEdit::editingFinished, cmbProfile, nullptr);
    // Watched on the combo box, not on its line edit: the line edit's focus
    // proxy is the combo box, which gets the keys and hands them to the line
    // edit directly, past any filter there. The line edit leaves Return
    // unaccepted, and it would travel on up to the dialog's default button.
    cmbProfile->installEventFilter(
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
    const QString other =
        profilefile::otherProfileInSection(profileStore->childGroups(), profile_name);
    if (!other.isEmpty()) {
        warn(this, saveTitle, sectionTakenWarning(profile_name, other));
        cmbProfile->setFocus();
        return;
    }

    if (!ProfileFileWritable(saveTitle, QString::fromUtf8("Профиль «%1» не записан. %2"),
                             profile_name))
        return;

    const bool isNew = !profileStore->childGroups().contains(profile_name);
    const ProfileSettings settings = formSettings();
    profileformat::write(*profileStore, profile_name, settings);

    const bool written = flushProfileStore(*profileStore);
    if (isNew) {
        // Listed as the store keeps it once written: a spelling of "general"
        // reads back as "General" (at once on Windows, which reads the file
        // back), and a later save of that name is then an update.
        RefreshProfileList();
        cmbProfile->setCurrentIndex(cmbProfile->findText(
            profilefile::storedProfileName(profileStore->childGroups(), profile_name)));
    }
    if (!written)
        warn(this, saveTitle,
             QString::fromUtf8("Профиль «%1» не записан в файл %2.\n"
                               "Проверьте, что файл и его папка доступны для записи "
                               "и на диске есть свободное место.")
                 .arg(profile_name, QDir::toNativeSeparators(profileStore->fileName())));
}

void ArtNum::SetProfile(QString profile_name)
{
    if (profile_name.isEmpty() || !profileStore->childGroups().contains(profile_name))
        return;

    const ProfileSettings settings = profileformat::read(*profileStore, profile_name);
    ApplySettings(settings);

    const QString missingFamily = profileformat::missingFontFamily(settings, FontFamilies());
    if (!missingFamily.isEmpty())
        warn(this, applyTitle, missingFontWarning(profile_name, missingFamily, cmbFont));
    else
        WarnIfSymbolFont();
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
                 .arg(profile_name, QDir::toNativeSeparators(profileStore->fileName())));
}

// No entry is made current: the name in the field is what Save writes to,
// and a name the user did not choose would take the form over a profile.
void ArtNum::RefreshProfileList()
{
    cmbProfile->clear();
    cmbProfile->clearEditText();
    QStringList names = profileStore->childGroups();
    // Keys of a damaged file that the store files under no name; the start
    // has reported them.
    names.removeAll(QString());
    cmbProfile->addItems(names);
    cmbProfile->setCurrentIndex(-1);
}

void ArtNum::ControlProfileButtons(QString profile_name)
{
    btnDeleteProfile->setEnabled(cmbProfile->currentIndex() >= 0);
    if (!profile_name.isEmpty())
        btnSaveProfile->setEnabled(true);
}
