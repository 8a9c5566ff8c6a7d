// The journal check before a job: a journal of many jobs read and compared
// with a new job's numbers, as the dialog and the batch printer do before
// the first sheet. Prints the time of each step, the median of the rounds;
// then the end of a reprint through the stack on very large sheets.

#include "journal.h"
#include "printjob.h"
#include "repeats.h"
#include "runend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double peakMegabytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize / 1e6;
#else
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1e3;
#endif
}

// A shop's jobs one after another: raffles cut into stacks in lifts,
// coupons row by row, forms through the stack, one in ten cancelled halfway
// and one in twenty reprinting a few sheets.
QByteArray journalOfJobs(int jobs)
{
    QByteArray text = "\xEF\xBB\xBF" + journal::headerLine() + "\r\n";
    PrintJob job;
    job.fillWidth = 7;
    quint64 next = 1;
    const QDateTime when(QDate(2026, 1, 5), QTime(9, 0));
    for (int i = 0; i < jobs; ++i) {
        job.start = next;
        job.grid = {2 + i % 3, 3 + i % 4, 50 + i % 200};
        job.order = numbering::orderFromIndex(i % numbering::orderCount());
        job.production.stackSheets = job.order == numbering::Order::StackForCutting ? 25 : 0;
        job.profileName = QStringLiteral("Профиль %1").arg(i % 40);
        job.firstSheet = job.lastSheet = 0;
        int done = job.grid.sheets;
        if (i % 20 == 19) { // a reprint of sheets of the job before
            job.start = next - numbering::numberCount(job.grid);
            job.firstSheet = 3;
            job.lastSheet = 5;
            done = 3;
        } else {
            if (i % 10 == 9)
                done /= 2;
            next += numbering::numberCount(job.grid);
        }
        text += journal::entryLine(
                    journal::entryFor(job, i % 2 == 0 ? PrintOutput::Native : PrintOutput::Pdf,
                                      QStringLiteral("Production"), done, journal::outcome::done(),
                                      when.addSecs(600LL * i))) +
                "\r\n";
    }
    return text;
}

// An order-3 reprint of sheets 1-2 of a job of `side` × `side` objects:
// two numbers of every cell, a run apart.
PrintJob stackReprint(int side)
{
    PrintJob job;
    job.grid = {side, side, 1000};
    job.fillWidth = 9;
    job.start = 1;
    job.order = numbering::Order::StackForCutting;
    job.firstSheet = 1;
    job.lastSheet = 2;
    return job;
}

// The end of a run of `job`: its text, its journal line and its check.
void timeRunEnd(const PrintJob &job, const QVector<journal::Entry> &entries)
{
    QElapsedTimer timer;
    timer.start();
    const QString text = journal::finishedText(job, QStringLiteral("в файл «x.pdf»"));
    const double textMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const QByteArray line = journal::entryLine(journal::entryFor(
        job, PrintOutput::Pdf, QStringLiteral("x.pdf"), 2, journal::outcome::done()));
    const double lineMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const int repeats = journal::findRepeats(entries, job).size();
    const double checkMs = timer.nsecsElapsed() / 1e6;
    std::printf("order-3 reprint of sheets 1-2, %4d x %4d: text %8.1f ms, line %8.1f ms, "
                "check %8.1f ms (%d repeats), %s\n",
                job.grid.across, job.grid.down, textMs, lineMs, checkMs, repeats,
                qPrintable(text.left(60)));
    Q_UNUSED(line)
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int jobs = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.csv"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(journalOfJobs(jobs)) < 0)
            return 1;
        std::printf("journal: %d jobs, %.1f MB\n", jobs, double(file.size()) / 1e6);
    }

    // A new job of 1000 sheets of 4 x 10 after the last one, and one that
    // starts inside the journal's numbers.
    PrintJob fresh;
    fresh.grid = {4, 10, 1000};
    fresh.fillWidth = 7;
    fresh.start = 1ULL << 40;
    PrintJob repeating = fresh;
    repeating.start = 123456;
    repeating.order = numbering::Order::StackForCutting;
    repeating.production.stackSheets = 250;

    std::vector<double> readMs, freshMs, repeatMs;
    int repeats = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const journal::Contents contents = journal::readFile(path);
        readMs.push_back(timer.nsecsElapsed() / 1e6);
        if (contents.entries.size() != jobs || !contents.badLines.isEmpty())
            return 1;
        timer.restart();
        if (!journal::findRepeats(contents.entries, fresh).isEmpty())
            return 1;
        freshMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        repeats = journal::findRepeats(contents.entries, repeating).size();
        repeatMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    QElapsedTimer timer;
    timer.start();
    const QString failure = journal::append(
        path, journal::entryFor(fresh, PrintOutput::Pdf, path, 1000, journal::outcome::done()));
    const double appendMs = timer.nsecsElapsed() / 1e6;
    if (!failure.isEmpty())
        return 1;
    std::printf("read the journal:                  %8.1f ms\n", median(readMs));
    std::printf("compare a new job, no repeat:      %8.1f ms\n", median(freshMs));
    std::printf("compare a job repeating %5d jobs: %8.1f ms\n", repeats, median(repeatMs));
    std::printf("the whole check:                   %8.1f ms\n", median(readMs) + median(repeatMs));
    std::printf("append one line (locked, flushed): %8.1f ms\n", appendMs);
    const journal::Contents contents = journal::readFile(path);
    for (const int side : {100, 300, 9999})
        timeRunEnd(stackReprint(side), contents.entries);
    std::printf("peak memory:                       %8.1f MB\n", peakMegabytes());
    return 0;
}
