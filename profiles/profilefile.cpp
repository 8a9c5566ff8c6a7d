#include "profilefile.h"

#include "profileformat.h"
#include "regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

namespace profilefile {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("ProfileFile", source);
}

// Undoes the store's escaping of a section name: %XX and %UXXXX stand for
// one character, a backslash for the group separator.
QString unescaped(const QByteArray &key)
{
    QString name;
    for (int i = 0; i < key.size();) {
        const char ch = key.at(i);
        if (ch == '\\') {
            name += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch == '%' && i + 1 < key.size()) {
            const bool wide = key.at(i + 1) == 'U';
            const int first = i + (wide ? 2 : 1);
            const int digits = wide ? 4 : 2;
            bool ok = false;
            const ushort code =
                first + digits <= key.size() ? key.mid(first, digits).toUShort(&ok, 16) : 0;
            if (ok) {
                name += QChar(code);
                i = first + digits;
                continue;
            }
        }
        name += QChar(uchar(ch));
        ++i;
    }
    return name;
}

// The section a header opens, as the store names it; false for the store's
// own top-level section [General].
bool sectionOfHeader(const QByteArray &line, QString *section)
{
    const int end = line.indexOf(']');
    const QByteArray header = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
    if (header.compare("general", Qt::CaseInsensitive) == 0)
        return false;
    *section = header.compare("%general", Qt::CaseInsensitive) == 0
                   ? QString::fromLatin1(header.mid(1))
                   : unescaped(header);
    return true;
}

QString topLevelGroup(const QString &section)
{
    return section.section(QLatin1Char('/'), 0, 0);
}

// Control bytes before a header hide it from the store, not from the user.
QByteArray withoutLeadingControls(const QByteArray &line)
{
    int start = 0;
    while (start < line.size() && uchar(line.at(start)) <= ' ')
        ++start;
    return line.mid(start).trimmed();
}

bool holdsSomething(const QByteArray &line)
{
    return !line.isEmpty() && !line.startsWith(';');
}

// The store reads a line the way this scan does: a backslash takes the next
// byte with it, a quote opens or closes a quoted part, and a ';' outside one
// starts a comment. A line still inside quotes at its end (or ending in a
// lone backslash) runs on into the lines after it. `key` gets what stands
// before the first '=' outside quotes; false for a line without one.
struct ScannedLine
{
    bool hasKey = false;
    QByteArray key;
    bool runsOn = false;
};

ScannedLine scanLine(const QByteArray &line)
{
    ScannedLine scanned;
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char ch = line.at(i);
        if (ch == '\\') {
            if (++i == line.size())
                scanned.runsOn = true;
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == '=' && !quoted && !scanned.hasKey) {
            scanned.hasKey = true;
            scanned.key = line.left(i).trimmed();
        } else if (ch == ';' && !quoted) {
            return scanned;
        }
    }
    scanned.runsOn = scanned.runsOn || quoted;
    return scanned;
}

// A section of the raw text, read line by line as the user sees it.
struct RawSection
{
    QString name;   // as the store names it; top level for the [General] section
    QString header; // as written between the brackets
    bool topLevel = false;
    // The store lists its keys under an empty name: a header with no name
    // before a group separator, or none at all ([\Defaults], [/Lead], []).
    // No profile has that name, so the store cannot give them back as one.
    bool nameless = false;
    bool holdsLines = false;
    QStringList keyPaths; // every key with its section, as the store lists it
    bool keyRunsOn = false;
    bool strayLine = false; // a line the store cannot parse: no '=', a header without ']'
};

const QByteArray byteOrderMark = "\xEF\xBB\xBF"; // UTF-8

QList<RawSection> rawSections(QByteArray raw)
{
    if (raw.startsWith(byteOrderMark)) // which the store skips
        raw.remove(0, byteOrderMark.size());
    raw.replace('\r', '\n');
    RawSection general;
    general.topLevel = true;
    QList<RawSection> sections{general};
    for (const QByteArray &rawLine : raw.split('\n')) {
        const QByteArray header = withoutLeadingControls(rawLine);
        if (header.startsWith('[')) {
            RawSection section;
            section.topLevel = !sectionOfHeader(header, &section.name);
            section.header = QString::fromUtf8(header.mid(1, header.indexOf(']') - 1));
            section.nameless = !section.topLevel && topLevelGroup(section.name).isEmpty();
            section.strayLine = !header.contains(']');
            sections << section;
            continue;
        }
        const QByteArray line = rawLine.trimmed();
        if (!holdsSomething(line))
            continue;
        RawSection &section = sections.last();
        section.holdsLines = true;
        const ScannedLine scanned = scanLine(line);
        if (!scanned.hasKey) {
            section.strayLine = true;
            continue;
        }
        section.keyPaths << (section.topLevel ? QString() : section.name + QLatin1Char('/')) +
                                unescaped(scanned.key);
        section.keyRunsOn = section.keyRunsOn || scanned.runsOn;
    }
    return sections;
}

// The store matches names without regard to case where the system does
// (Windows), and exactly elsewhere.
QString asStoreCompares(const QString &name)
{
#ifdef Q_OS_WIN
    return name.toLower();
#else
    return name;
#endif
}

// How the user finds a nameless section in the file.
QString shownName(const RawSection &section)
{
    return section.header.isEmpty() ? QStringLiteral("[]") : section.header;
}

QSet<QString> asStoreCompares(const QStringList &names)
{
    QSet<QString> set;
    for (const QString &name : names)
        set.insert(asStoreCompares(name));
    return set;
}

bool hasContent(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == content.size() &&
           file.readAll() == content;
}

} // namespace

bool readWhole(const QString &path, QByteArray *raw, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    *raw = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return true;
}

QStringList sectionNames(const QByteArray &raw)
{
    QStringList names;
    for (const RawSection &section : rawSections(raw)) {
        if (section.holdsLines && section.nameless)
            names << shownName(section);
        else if (section.holdsLines && !section.topLevel)
            names << topLevelGroup(section.name);
    }
    names.removeDuplicates();
    return names;
}

QStringList unreadSections(const QSettings &store, const QByteArray &raw)
{
    const QSet<QString> read = asStoreCompares(store.childGroups());
    QStringList unread;
    for (const RawSection &section : rawSections(raw)) {
        if (!section.holdsLines)
            continue;
        if (section.nameless)
            unread << shownName(section);
        else if (!section.topLevel && !read.contains(asStoreCompares(topLevelGroup(section.name))))
            unread << topLevelGroup(section.name);
    }
    unread.removeDuplicates();
    return unread;
}

// A key read whose name ends in the group separator ("DispY/=1") is written
// by the store with a backslash before the '=', a line it then cannot read:
// the first save would make the file unreadable.
bool storeWritesBack(const QString &keyPath)
{
    return !keyPath.endsWith(QLatin1Char('/'));
}

QStringList incompleteSections(const QSettings &store, const QByteArray &raw)
{
    const QSet<QString> groups = asStoreCompares(store.childGroups());
    const QSet<QString> keys = asStoreCompares(store.allKeys());
    QStringList incomplete;
    for (const RawSection &section : rawSections(raw)) {
        const QString group = topLevelGroup(section.name);
        if (section.topLevel || section.nameless || !groups.contains(asStoreCompares(group)))
            continue;
        bool whole = !section.keyRunsOn && profileformat::listValuedKeys(store, group).isEmpty() &&
                     profileformat::outOfRangeKeys(store, group).isEmpty();
        for (const QString &key : section.keyPaths)
            whole = whole && keys.contains(asStoreCompares(key)) && storeWritesBack(key);
        if (!whole)
            incomplete << group;
    }
    incomplete.removeDuplicates();
    return incomplete;
}

QStringList listValuedKeyNotes(const QSettings &store, const QByteArray &raw)
{
    const QSet<QString> groups = asStoreCompares(store.childGroups());
    QStringList notes;
    for (const QString &profile : sectionNames(raw)) {
        if (!groups.contains(asStoreCompares(profile)))
            continue;
        const QStringList keys = profileformat::listValuedKeys(store, profile);
        if (keys.size() == 1)
            notes << text("В профиле «%1» ключ %2 прочитан как список значений: в значении "
                          "запятая вне кавычек.")
                         .arg(profile, keys.first());
        else if (keys.size() > 1)
            notes << text("В профиле «%1» ключи %2 прочитаны как списки значений: в значениях "
                          "запятые вне кавычек.")
                         .arg(profile, keys.join(QStringLiteral(", ")));
        const QStringList outOfRange = profileformat::outOfRangeKeys(store, profile);
        if (!outOfRange.isEmpty())
            notes << text("В профиле «%1» значения %2 вне своих пределов: так их программа не "
                          "записывает, и напечатаны они были бы не так, как записаны.")
                         .arg(profile, outOfRange.join(QStringLiteral(", ")));
    }
    return notes;
}

bool isDamaged(const QSettings &store, const QByteArray &raw)
{
    if (!unreadSections(store, raw).isEmpty() || !incompleteSections(store, raw).isEmpty())
        return true;
    // The store takes a byte-order mark for a line it cannot parse and
    // reports a format error for every such file; the lines are looked at
    // here instead. (Its status is known only once it has been asked for
    // its contents, as above.)
    if (raw.startsWith(byteOrderMark)) {
        for (const RawSection &section : rawSections(raw))
            if (section.strayLine)
                return true;
        return false;
    }
    return store.status() == QSettings::FormatError;
}

// The store writes a section [%General] for any spelling of "general", so
// that it is not taken for its own [General], and reads it back as
// "General".
bool sameSection(const QString &a, const QString &b)
{
    const auto isGeneral = [](const QString &name) {
        return name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0;
    };
    if (isGeneral(a) || isGeneral(b))
        return isGeneral(a) && isGeneral(b);
    return asStoreCompares(a) == asStoreCompares(b);
}

QString otherProfileInSection(const QStringList &stored, const QString &name)
{
    for (const QString &other : stored)
        if (other != name && sameSection(other, name))
            return other;
    return QString();
}

QString storedProfileName(const QStringList &stored, const QString &typed)
{
    if (stored.contains(typed))
        return typed;
    for (const QString &other : stored)
        if (sameSection(other, typed))
            return other;
    return QString();
}

QString keepCopy(const QString &path, const QByteArray &raw, QString *error)
{
    for (int number = 0; number < 1000; ++number) {
        const QString name = path + QStringLiteral(".bak") +
                             (number > 0 ? QLatin1Char('.') + QString::number(number) : QString());
        const QFileInfo existing(name);
        if (existing.exists() || existing.isSymLink()) {
            if (existing.isFile() && hasContent(name, raw))
                return name;
            continue;
        }
        QFile copy(name);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            *error = copy.errorString();
            return QString();
        }
        const bool written = copy.write(raw) == raw.size() && copy.flush();
        copy.close();
        if (!written || copy.error() != QFileDevice::NoError) {
            *error = copy.errorString();
            copy.remove();
            return QString();
        }
        return name;
    }
    *error = text("слишком много старых копий");
    return QString();
}

} // namespace profilefile
