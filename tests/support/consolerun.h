#ifndef CONSOLERUN_H
#define CONSOLERUN_H

#include <QByteArray>
#include <QProcess>
#include <QString>

// A console program started by a test, seen from the console it runs in:
// the text of what it wrote, and a stop asked as its user asks it.
namespace consolerun {

// On Windows the program gets a console of its own (it would share the
// test's, where the test has one, and with it every Ctrl+C); with
// `ctrlCIgnored` it starts in a new process group, for which Windows turns
// Ctrl+C off, as a caller does that wants the program to ignore it. Nothing
// on Unix. Call before start().
void ownConsole(QProcess &process, bool ctrlCIgnored = false);

// The text of bytes the program wrote for its console: in the locale's
// encoding on Unix, in the OEM code page of its own console on Windows, where
// its lines end in CR LF; they end in LF here.
QString text(const QByteArray &bytes);

// `text` as the program's console shows it: unchanged on Unix; on Windows
// in the OEM code page, which has no «, », — or ≤ and shows its nearest
// signs instead (<, >, -) or a question mark.
QString shown(const QString &text);

// Asks the running program to stop: on Unix with `signal`; on Windows with
// Ctrl+C in its console, which reaches it as SIGINT (no other signal can be
// sent to a program there). True once the request is made.
bool askToStop(const QProcess &process, int signal);

} // namespace consolerun

#endif // CONSOLERUN_H
