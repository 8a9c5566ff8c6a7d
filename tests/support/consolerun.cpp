#include "consolerun.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#ifdef Q_OS_WIN
#include <qt_windows.h>

#include <csignal>
#else
#include <signal.h>
#include <sys/types.h>
#endif

namespace consolerun {

void ownConsole(QProcess &process, bool ctrlCIgnored)
{
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [ctrlCIgnored](QProcess::CreateProcessArguments *arguments) {
            arguments->flags |= CREATE_NO_WINDOW;
            if (ctrlCIgnored)
                arguments->flags |= CREATE_NEW_PROCESS_GROUP;
        });
#else
    Q_UNUSED(process);
    Q_UNUSED(ctrlCIgnored);
#endif
}

QString text(const QByteArray &bytes)
{
#ifdef Q_OS_WIN
    if (bytes.isEmpty())
        return QString();
    const UINT codePage = GetOEMCP();
    const int size = MultiByteToWideChar(codePage, 0, bytes.constData(), bytes.size(), nullptr, 0);
    QString decoded(size, Qt::Uninitialized);
    MultiByteToWideChar(codePage, 0, bytes.constData(), bytes.size(),
                        reinterpret_cast<wchar_t *>(decoded.data()), size);
    return decoded.replace(QLatin1String("\r\n"), QLatin1String("\n"));
#else
    return QString::fromLocal8Bit(bytes);
#endif
}

QString shown(const QString &text)
{
#ifdef Q_OS_WIN
    const auto *wide = reinterpret_cast<const wchar_t *>(text.utf16());
    const UINT codePage = GetOEMCP();
    const int size =
        WideCharToMultiByte(codePage, 0, wide, text.size(), nullptr, 0, nullptr, nullptr);
    QByteArray bytes(size, Qt::Uninitialized);
    WideCharToMultiByte(codePage, 0, wide, text.size(), bytes.data(), size, nullptr, nullptr);
    return consolerun::text(bytes);
#else
    return text;
#endif
}

bool askToStop(const QProcess &process, int signal)
{
#ifdef Q_OS_WIN
    if (signal != SIGINT)
        return false;
    // A program of its own joins the program's console and presses Ctrl+C
    // there, which would stop this test too if it did so itself.
    // On a busy machine Wine sometimes refuses to attach to the console at
    // the first try; a press that was not sent is tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QProcess ctrlC;
        ctrlC.start(QCoreApplication::applicationDirPath() + QStringLiteral("/consolectrlc.exe"),
                    {QString::number(process.processId())});
        if (!ctrlC.waitForFinished(-1) || ctrlC.exitStatus() != QProcess::NormalExit)
            return false;
        if (ctrlC.exitCode() == 0)
            return true;
        qWarning("consolectrlc: exit code %d, tried again", ctrlC.exitCode());
        QThread::msleep(200);
    }
    return false;
#else
    return ::kill(pid_t(process.processId()), signal) == 0;
#endif
}

} // namespace consolerun
