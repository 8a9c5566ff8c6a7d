// The include rule of CONTRIBUTING.md, checked against the sources: which
// folder may include which, and no two files that include each other, even
// through others.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <QtTest>

#include <functional>

namespace {

// The table of the guide: each folder with the folders it may include from.
struct LayerTable
{
    // The key is a top-level folder and the value holds the other folders it may include from. A
    // folder's own headers need no entry, as foldersIncludeOnlyTheirLayersBelow allows them by
    // itself.
    QMap<QString, QSet<QString>> mayInclude;
    QSet<QString> outside; // folders the rule does not cover (tests, tools)
    // Empty after a successful read; initTestCase stops on any other text.
    QString error;
};

// Reads the guide line by line and returns at the closing fence. The line "a: b c" becomes
// mayInclude["a"] = {"b", "c"}.
LayerTable readLayerTable(const QString &guidePath)
{
    LayerTable table;
    QFile guide(guidePath);
    if (!guide.open(QIODevice::ReadOnly | QIODevice::Text)) {
        table.error = guidePath + QStringLiteral(" cannot be read");
        return table;
    }
    QTextStream in(&guide);
    bool inTable = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // The line is already trimmed, so an indented fence still matches, but the text itself
        // must be exact.
        if (line == QLatin1String("```layers")) {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        if (line == QLatin1String("```"))
            return table;
        // Lines without a colon, blank ones among them, are skipped. The first colon splits the
        // line.
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0)
            continue;
        const QString folder = line.left(colon).trimmed();
        // Runs of spaces count as one, so columns may be aligned. A folder with nothing after its
        // colon still becomes a key, with an empty set.
        const QStringList below = line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (folder == QLatin1String("outside the rule"))
            table.outside = QSet<QString>(below.begin(), below.end());
        else
            table.mayInclude[folder] = QSet<QString>(below.begin(), below.end());
    }
    // Reached when the opening fence is absent, and also when the file ends before the closing
    // one.
    table.error = QStringLiteral("no ```layers block in ") + guidePath;
    return table;
}

struct SourceFile
{
    // The table's key, even for a file deeper down, because sourcesOf also walks the subfolders.
    QString folder;
    QString path; // from the source root, for messages
    QStringList includes;
};

// Includes in angle brackets do not match, so library headers drop out here. The text is not
// preprocessed: an include inside an #if block counts whatever its condition. A file that cannot
// be opened gives an empty list.
QStringList quotedIncludes(const QString &path)
{
    // The multiline option lets ^ match at the start of each line instead of just at the start of
    // the text.
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    QStringList names;
    for (auto match = include.globalMatch(text); match.hasNext();)
        names << match.next().captured(1);
    return names;
}

QVector<SourceFile> sourcesOf(const QString &root, const QString &folder)
{
    QVector<SourceFile> files;
    QDirIterator it(root + QLatin1Char('/') + folder,
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.append({folder, QDir(root).relativeFilePath(path), quotedIncludes(path)});
    }
    return files;
}

// A file and its header are one unit: "printjob" stands for printjob.h and
// printjob.cpp.
QString unitOf(const QString &path)
{
    const QFileInfo info(path);
    // Only the last suffix goes, so "job/printjob.h" and "job/printjob.cpp" both give
    // "job/printjob". The folder stays in the name to keep equal base names in two folders apart.
    return info.path() + QLatin1Char('/') + info.completeBaseName();
}

// A circle of units, each including a header of the next, or an empty list.
QStringList findCircle(const QMap<QString, QSet<QString>> &edges)
{
    // Unvisited must stay first: state.value() returns the zero value for a unit not yet in the
    // hash.
    enum State
    {
        Unvisited,
        OnPath,
        Done
    };
    QHash<QString, State> state;
    QStringList path;
    // Depth-first search. It is a std::function because the lambda has to call itself by name.
    std::function<QStringList(const QString &)> visit = [&](const QString &unit) -> QStringList {
        state[unit] = OnPath;
        path << unit;
        for (const QString &next : edges.value(unit)) {
            // Meeting a unit of the current path closes a circle. With the path a, b, c and an
            // edge from c to b, the result is b, c, b.
            if (state.value(next) == OnPath)
                return path.mid(path.indexOf(next)) << next;
            if (state.value(next) == Unvisited) {
                const QStringList circle = visit(next);
                if (!circle.isEmpty())
                    return circle;
            }
        }
        // The unit led to no circle. It leaves the path, so that path holds just the chain down to
        // the caller, and Done spares it a second search.
        path.removeLast();
        state[unit] = Done;
        return {};
    };
    // One start may not reach the whole graph, so the search begins again from each key still
    // unvisited.
    for (auto it = edges.cbegin(); it != edges.cend(); ++it) {
        if (state.value(it.key()) != Unvisited)
            continue;
        const QStringList circle = visit(it.key());
        if (!circle.isEmpty())
            return circle;
    }
    return {};
}

} // namespace

// Qt Test runs initTestCase first and skips the other slots if it fails, so they can rely on the
// table, the sources and the two header maps being filled. They just read them.
class TestLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFolderHasItsLayer();
    void foldersIncludeOnlyTheirLayersBelow();
    void noFilesIncludeEachOther();
    void theLayersThemselvesFormNoCircle();

private:
    QString root = QStringLiteral(ARTNUM_SOURCE_DIR);
    LayerTable table;
    QVector<SourceFile> sources;
    QHash<QString, QString> headerFolder; // "printjob.h" -> "job"
    QHash<QString, QString> headerPath;   // "printjob.h" -> "job/printjob.h"
};

void TestLayers::initTestCase()
{
    table = readLayerTable(root + QStringLiteral("/CONTRIBUTING.md"));
    QVERIFY2(table.error.isEmpty(), qPrintable(table.error));
    // An empty block would leave nothing to scan, and the later checks would pass without having
    // looked at a file.
    QVERIFY(!table.mayInclude.isEmpty());
    for (auto it = table.mayInclude.cbegin(); it != table.mayInclude.cend(); ++it)
        sources += sourcesOf(root, it.key());
    QStringList twice;
    for (const SourceFile &file : qAsConst(sources)) {
        if (!file.path.endsWith(QLatin1String(".h")))
            continue;
        const QString name = QFileInfo(file.path).fileName();
        // Looked up before the insert below replaces the entry, so the message can name both
        // paths.
        if (headerPath.contains(name))
            twice << headerPath.value(name) + QStringLiteral(" and ") + file.path;
        headerFolder.insert(name, file.folder);
        headerPath.insert(name, file.path);
    }
    // Includes are by name alone: one name, one header.
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QStringLiteral("; "))));
}

// A new folder of sources is placed in the table, or named outside the rule.
void TestLayers::everyFolderHasItsLayer()
{
    QStringList unplaced;
    const QStringList folders = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        // The prefix covers build folders of different names, such as "build" and "build-debug".
        if (folder.startsWith(QLatin1String("build")) || table.mayInclude.contains(folder) ||
            table.outside.contains(folder))
            continue;
        if (!sourcesOf(root, folder).isEmpty())
            unplaced << folder;
    }
    QVERIFY2(unplaced.isEmpty(),
             qPrintable(QStringLiteral("folders with sources missing from the layer table: ") +
                        unplaced.join(QStringLiteral(", "))));
}

void TestLayers::foldersIncludeOnlyTheirLayersBelow()
{
    QStringList wrong;
    for (const SourceFile &file : qAsConst(sources)) {
        // Permission is not passed on: if a may include b, and b may include c, a still needs c in
        // its own entry.
        const QSet<QString> allowed = table.mayInclude.value(file.folder);
        for (const QString &name : file.includes) {
            const QString folder = headerFolder.value(name);
            // Qt's generated headers, version.h and the like belong to no folder.
            if (folder.isEmpty() || folder == file.folder || allowed.contains(folder))
                continue;
            wrong << file.path + QStringLiteral(" includes ") + headerPath.value(name);
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

void TestLayers::noFilesIncludeEachOther()
{
    // Edges join units, not files. If a.cpp includes b.h and b.cpp includes a.h, that is a circle
    // here, although no header includes another.
    QMap<QString, QSet<QString>> edges;
    for (const SourceFile &file : qAsConst(sources)) {
        const QString unit = unitOf(file.path);
        for (const QString &name : file.includes) {
            if (!headerPath.contains(name))
                continue;
            const QString target = unitOf(headerPath.value(name));
            // Without this test, printjob.cpp including printjob.h would count as a circle of one.
            if (target != unit)
                edges[unit].insert(target);
        }
    }
    const QStringList circle = findCircle(edges);
    QVERIFY2(circle.isEmpty(), qPrintable(QStringLiteral("files that include each other: ") +
                                          circle.join(QStringLiteral(" → "))));
}

void TestLayers::theLayersThemselvesFormNoCircle()
{
    // A misspelt folder on the right side would have no edges of its own and so could not show up
    // in a circle; it is caught here first.
    QStringList unknown;
    for (auto it = table.mayInclude.cbegin(); it != table.mayInclude.cend(); ++it) {
        for (const QString &below : it.value()) {
            if (!table.mayInclude.contains(below))
                unknown << it.key() + QStringLiteral(": ") + below;
        }
    }
    QVERIFY2(unknown.isEmpty(),
             qPrintable(QStringLiteral("not in the table: ") + unknown.join(QStringLiteral(", "))));
    const QStringList circle = findCircle(table.mayInclude);
    QVERIFY2(circle.isEmpty(), qPrintable(QStringLiteral("layers above each other: ") +
                                          circle.join(QStringLiteral(" → "))));
}

// No application object is created; reading files and comparing strings does not need one.
QTEST_APPLESS_MAIN(TestLayers)
#include "tst_layers.moc"
