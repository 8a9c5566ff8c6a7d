#ifndef FUZZTARGETS_H
#define FUZZTARGETS_H

#include <QByteArray>

// The program's readers of outside input, each fed one input as a whole. A
// fault found aborts with a message on stderr: libFuzzer keeps the input,
// and the replay of kept inputs fails.
namespace fuzz {

// The input as a profile file: read, checked for damage, and, when sound, a
// profile saved into it; every other profile reads back as before.
void profileFile(const QByteArray &input);

// The input as a font file, checked for digit rules that are local, as the
// painter checks every font before it draws glyph runs.
void fontTables(const QByteArray &input);

// The target of the given name, or nullptr.
using Target = void (*)(const QByteArray &);
Target targetNamed(const QByteArray &name);

} // namespace fuzz

#endif // FUZZTARGETS_H
