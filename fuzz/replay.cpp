// Feeds every file of the given folders to a fuzz target, as the fuzzer fed
// them when they made it fail: `fuzzreplay TARGET FOLDER...`. A fault aborts.
#include "fuzztargets.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    const fuzz::Target target = argc > 2 ? fuzz::targetNamed(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzzreplay profilefile|fonttables FOLDER...\n");
        return 2;
    }
    int replayed = 0;
    for (int i = 2; i < argc; ++i) {
        const QDir folder(QString::fromLocal8Bit(argv[i]));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
                return 1;
            }
            std::printf("%s\n", qPrintable(file.fileName()));
            std::fflush(stdout);
            target(file.readAll());
            ++replayed;
        }
    }
    std::printf("%d inputs replayed without a fault\n", replayed);
    return 0;
}
