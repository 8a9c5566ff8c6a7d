#include "profilesync.h"

#include <QFile>
#include <QList>
#include <QSaveFile>
#include <QSettings>
#include <QString>

#include <algorithm>

namespace profilefile {

namespace {

struct Section
{
    QByteArray header; // empty for keys before the first section
    QList<QByteArray> lines;
};

// A section header names its group with %XX and %UXXXX escapes; the group of
// keys outside any group is written as [General], a group named so as [%General].
QString groupName(const QByteArray &header)
{
    const QByteArray inner = header.mid(1, header.size() - 2);
    if (inner == "General")
        return QString();
    QString name;
    for (int i = 0; i < inner.size(); ++i) {
        bool ok = false;
        if (inner.at(i) == '%' && i + 5 < inner.size() && inner.at(i + 1) == 'U') {
            const ushort unit = inner.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                name += QChar(unit);
                i += 5;
                continue;
            }
        }
        if (inner.at(i) == '%' && i + 2 < inner.size()) {
            const ushort byte = inner.mid(i + 1, 2).toUShort(&ok, 16);
            if (ok) {
                name += QChar(byte);
                i += 2;
                continue;
            }
        }
        name += QLatin1Char(inner.at(i));
    }
    return name;
}

QByteArray keyOf(const QByteArray &line)
{
    const int equals = line.indexOf('=');
    return equals < 0 ? line : line.left(equals).trimmed();
}

} // namespace

QByteArray unixForm(const QByteArray &file)
{
    // The store ends a line at a CR as at an LF and skips empty lines, so any
    // run of CRs and LFs is one line end; taken so, a second pass finds
    // nothing more to change.
    QByteArray text = file;
    text.replace('\r', '\n');
    QList<Section> sections{Section()};
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith('[') && line.endsWith(']'))
            sections.append(Section{line, {}});
        else if (!line.isEmpty())
            sections.last().lines.append(line);
    }
    for (Section &section : sections)
        std::stable_sort(
            section.lines.begin(), section.lines.end(),
            [](const QByteArray &a, const QByteArray &b) { return keyOf(a) < keyOf(b); });
    // The store orders whole keys, "group/key": a group sorts as its name
    // followed by the separator.
    std::stable_sort(sections.begin() + 1, sections.end(), [](const Section &a, const Section &b) {
        return groupName(a.header) + QLatin1Char('/') < groupName(b.header) + QLatin1Char('/');
    });
    QByteArray result;
    for (const Section &section : sections) {
        if (section.header.isEmpty() && section.lines.isEmpty())
            continue;
        if (!result.isEmpty())
            result += '\n';
        if (!section.header.isEmpty())
            result += section.header + '\n';
        for (const QByteArray &line : section.lines)
            result += line + '\n';
    }
    return result;
}

bool syncStore(QSettings &store)
{
    // The store's own status stays an error for ever after it read a damaged
    // file; whether this write worked shows in the file read afresh.
    store.sync();
#ifdef Q_OS_WIN
    QFile current(store.fileName());
    if (!current.open(QIODevice::ReadOnly))
        return false;
    const QByteArray written = current.readAll();
    current.close();
    const QByteArray wanted = unixForm(written);
    if (wanted != written) {
        QSaveFile file(store.fileName());
        if (!file.open(QIODevice::WriteOnly) || file.write(wanted) != wanted.size() ||
            !file.commit())
            return false;
    }
#endif
    const QSettings check(store.fileName(), QSettings::IniFormat);
    return check.status() == QSettings::NoError;
}

} // namespace profilefile
