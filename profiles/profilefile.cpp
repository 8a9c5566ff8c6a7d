#include "profilefile.h"

#include <QCoreApplication>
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

// The top-level group a section header puts its keys in; false for the
// store's own top-level section [General].
bool groupOfHeader(const QByteArray &line, QString *group)
{
    const int end = line.indexOf(']');
    const QByteArray header = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
    if (header.compare("general", Qt::CaseInsensitive) == 0)
        return false;
    const QString section = header.compare("%general", Qt::CaseInsensitive) == 0
                                ? QString::fromLatin1(header.mid(1))
                                : unescaped(header);
    *group = section.section(QLatin1Char('/'), 0, 0);
    return true;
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

bool hasContent(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.size() == content.size() &&
           file.readAll() == content;
}

} // namespace

QStringList sectionNames(const QByteArray &raw)
{
    QStringList names;
    QString current;
    bool counted = true;
    for (const QByteArray &rawLine : raw.split('\n')) {
        const QByteArray line = withoutLeadingControls(rawLine);
        if (line.startsWith('[')) {
            counted = !groupOfHeader(line, &current);
        } else if (!counted && holdsSomething(line)) {
            names << current;
            counted = true;
        }
    }
    names.removeDuplicates();
    return names;
}

QStringList unreadSections(const QSettings &store, const QByteArray &raw)
{
    const QStringList read = store.childGroups();
    const QSet<QString> readSet(read.begin(), read.end());
    QStringList unread;
    for (const QString &name : sectionNames(raw))
        if (!readSet.contains(name))
            unread << name;
    return unread;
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
