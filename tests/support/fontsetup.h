#ifndef FONTSETUP_H
#define FONTSETUP_H

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QtGlobal>

// A fontconfig set-up of its own (FONTCONFIG_FILE), written to `name` in the
// working folder: these font folders only. The variables to add to the
// environment of a program that is to see it.
inline QProcessEnvironment fontSetup(const QString &name, const QStringList &folders)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                     "<fontconfig>\n";
    for (const QString &folder : folders)
        xml += "  <dir>" + QDir(folder).absolutePath().toUtf8() + "</dir>\n";
    xml += "  <cachedir>" + QDir::current().absoluteFilePath("fontcache").toUtf8() +
           "</cachedir>\n</fontconfig>\n";
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        qFatal("cannot write %s", qPrintable(name));
    QProcessEnvironment variables;
    variables.insert(QStringLiteral("FONTCONFIG_FILE"), QDir::current().absoluteFilePath(name));
    return variables;
}

#if defined(FONTTOOLS_PYTHON) && defined(DEJAVU_SANS_FILE)
// Copies of DejaVu Sans whose substitution tables would make a reader of
// layout tables work without end (tests/support/hostilefont.py tells how),
// written to `folder` by the build machine's python3 with fontTools. Empty
// when they are made, else what went wrong.
inline QString makeHostileFonts(const QString &folder)
{
    QProcess python;
    python.start(QStringLiteral(FONTTOOLS_PYTHON),
                 {QStringLiteral(ARTNUM_SOURCE_DIR "/tests/support/hostilefont.py"),
                  QStringLiteral(DEJAVU_SANS_FILE), folder});
    if (!python.waitForFinished(-1) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0)
        return python.errorString() + QLatin1Char(' ') +
               QString::fromLocal8Bit(python.readAllStandardError());
    return QString();
}
#endif

#endif // FONTSETUP_H
