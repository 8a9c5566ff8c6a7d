#include "fuzztargets.h"

#include "numberglyphsrules.h"
#include "profilefile.h"
#include "profileformat.h"
#include "profilesync.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QRawFont>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace fuzz {

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "FUZZ FAULT: %s %s\n", what, qPrintable(detail));
    std::abort();
}

// Fonts need the application's font database; the offscreen platform needs
// no display.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);
    }
}

// One folder for the whole run; each input gets a file name of its own,
// because the store keeps what it read of a file name for the process.
QString freshProfilePath()
{
    static QTemporaryDir folder;
    static int inputs = 0;
    if (!folder.isValid())
        fail("no temporary folder");
    return folder.filePath(QStringLiteral("profiles-%1.conf").arg(++inputs));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fail("cannot write", path);
}

// The profiles a user can choose and save. A key that begins with a
// backslash reads as a group of no name, which the dialog does not save
// under ("Введите имя профиля!") and which the store writes back as a key
// of [General]: it is no profile.
QHash<QString, ProfileSettings> profilesOf(QSettings &store)
{
    QHash<QString, ProfileSettings> profiles;
    for (const QString &name : store.childGroups())
        if (!name.isEmpty())
            profiles.insert(name, profileformat::read(store, name));
    return profiles;
}

// What a save writes: a profile with a value in every field.
ProfileSettings savedSettings()
{
    ProfileSettings settings;
    settings.startNumber = QStringLiteral("000123");
    settings.digits = 6;
    settings.sheets = 10;
    settings.sizeX = 7.5;
    settings.sizeY = 3.25;
    settings.across = 2;
    settings.down = 5;
    settings.driver = profileformat::pdfDriverCaption();
    settings.orientation = profileformat::portraitCaption();
    settings.fontFamily = QStringLiteral("DejaVu Sans");
    settings.fontSize = 12;
    settings.color = QColor(Qt::red);
    settings.positions[0] = {true, 1.5, 2.5, 1};
    settings.order = 1;
    settings.production.prefix = QStringLiteral("№ ");
    return settings;
}

// As the dialog saves a profile of the name typed: refused where the name
// would share another profile's section.
void saveAndCompare(const QString &path, const QString &savedName)
{
    QHash<QString, ProfileSettings> before;
    QString stored;
    {
        QSettings store(path, QSettings::IniFormat);
        before = profilesOf(store);
        if (!profilefile::otherProfileInSection(store.childGroups(), savedName).isEmpty())
            return;
        stored = profilefile::storedProfileName(store.childGroups(), savedName);
        profileformat::write(store, savedName, savedSettings());
        if (!profilefile::syncStore(store))
            fail("the save was not written");
    }
    QByteArray written;
    QString error;
    if (!profilefile::readWhole(path, &written, &error))
        fail("cannot read back", error);
    const QString again = freshProfilePath(); // the store reads the file anew
    writeFile(again, written);
    QHash<QString, ProfileSettings> after;
    {
        QSettings store(again, QSettings::IniFormat);
        if (profilefile::isDamaged(store, written))
            fail("a save made a sound file damaged");
        after = profilesOf(store);
    }
    QFile::remove(again);
    for (auto profile = before.cbegin(); profile != before.cend(); ++profile) {
        if (profile.key() == stored)
            continue;
        if (!after.contains(profile.key()))
            fail("a save lost the profile", profile.key());
        if (after.value(profile.key()) != profile.value())
            fail("a save changed the profile", profile.key());
    }
    const QString savedAs = profilefile::storedProfileName(after.keys(), savedName);
    if (savedAs.isEmpty())
        fail("the saved profile is not in the file");
    if (after.value(savedAs) != savedSettings())
        fail("the saved profile reads back otherwise", savedAs);
}

} // namespace

void profileFile(const QByteArray &input)
{
    ensureApplication();
    const QByteArray once = profilefile::unixForm(input);
    if (profilefile::unixForm(once) != once)
        fail("the Unix form applied twice differs from once");

    const QString path = freshProfilePath();
    writeFile(path, input);
    QByteArray raw;
    QString error;
    if (!profilefile::readWhole(path, &raw, &error) || raw != input)
        fail("cannot read the input back", error);
    bool damaged;
    {
        QSettings store(path, QSettings::IniFormat);
        damaged = profilefile::isDamaged(store, raw);
        // What the dialog and the batch printer tell of a damaged file.
        profilefile::sectionNames(raw);
        profilefile::unreadSections(store, raw);
        profilefile::incompleteSections(store, raw);
        profilefile::listValuedKeyNotes(store, raw);
        for (const QString &name : store.childGroups())
            profileformat::listValuedKeys(store, name);
    }
    // A damaged file loses what the store could not read at the first save,
    // after the dialog has kept a copy; only a sound file keeps every profile.
    if (!damaged) {
        // A new name, and the name of a profile the file may hold (not the
        // group of no name: see profilesOf).
        QStringList names = QSettings(path, QSettings::IniFormat).childGroups();
        names.removeAll(QString());
        saveAndCompare(path, QStringLiteral("Сохранённый профиль"));
        if (!names.isEmpty())
            saveAndCompare(path, names.first());
    }
    QFile::remove(path);
}

void fontTables(const QByteArray &input)
{
    ensureApplication();
    const QRawFont font(input, 12);
    if (font.isValid())
        digitRulesAreLocal(font);
}

Target targetNamed(const QByteArray &name)
{
    if (name == "profilefile")
        return profileFile;
    if (name == "fonttables")
        return fontTables;
    return nullptr;
}

} // namespace fuzz
