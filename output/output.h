#ifndef OUTPUT_H
#define OUTPUT_H

#include "printjob.h"

#include <QPair>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>

class QPrinter;

// Where the sheets of a run go: one class per kind of output, each made by
// its row of outputKinds(). The run engine drives every kind the same way:
//
//     refusal()           before anything is opened
//     forJob(job)         the job it is to take
//     open(printer)       points the printer at the output
//     ... the sheets are painted ...
//     beforeEnd()         right before the painter ends
//     finish(printer)     once it has ended, or abandon(printer) instead
//     ... the job's line is written in the journal ...
//     publish()           once it is written, or withdraw() instead
//     waiting()           after a finish that succeeded
class Output
{
public:
    virtual ~Output() = default;

    virtual PrintOutput kind() const = 0;
    // The printer's name or the file's full path, as the journal records it.
    virtual QString destination() const = 0;
    // Why nothing can go there, before anything is opened; empty when it can.
    virtual QString refusal() const = 0;
    // The job the output is to take, before open().
    virtual void forJob(const PrintJob &job) { Q_UNUSED(job) }
    // Whether the output puts the job's design under the sheets itself (the
    // PDF file composes the customer's PDF); otherwise the sheet painter
    // draws it.
    virtual bool composesDesign() const { return false; }
    // Points `printer` at the output. Why it cannot, empty when it can.
    virtual QString open(QPrinter &printer) = 0;
    // Right before the painter ends and the printer hands over the job.
    virtual void beforeEnd() {}
    // After the painter ended: why the job did not reach the output, empty
    // when it did. `printer` is pointed back at what the user chose.
    virtual QString finish(QPrinter &printer) = 0;
    // After a finish that succeeded and the job's line in the journal: the
    // job takes its place (the PDF replaces its file). Why it could not,
    // empty when it did.
    virtual QString publish() { return QString(); }
    // Instead of publish(), when the job's line could not be written: the
    // job is taken back as far as the output allows (the temporary file
    // removed, the printer's job cancelled). Says for the user what became
    // of it.
    virtual QString withdraw() = 0;
    // Instead of finish(): nothing of the job may reach the output (it was
    // refused after open(), or given up). `printer` is pointed back at what
    // the user chose.
    virtual void abandon(QPrinter &printer) { Q_UNUSED(printer) }
    // A job that reached the output but is held back there; empty when
    // nothing holds it back.
    virtual QString waiting() const { return QString(); }
};

// What a front end names as the output: the printer, or the file and the
// profile file that a job must never replace.
struct OutputTarget
{
    QString name;
    QString profilesFile;
};

// A kind of output: how the journal and the user name it, and how it is made.
struct OutputKind
{
    PrintOutput kind;
    const char *journalWord;   // the journal's field of the output
    const char *placeText;     // «файл «%1»», with the destination
    const char *toText;        // «в файл «%1»»
    const char *notOpenedText; // the writer could not be opened on it
    bool isFile;               // the destination is a path, shown in the system's own form
    std::unique_ptr<Output> (*make)(const OutputTarget &target);
};

// Every kind, one row each. A new kind of output is a class behind Output
// with its make function (declared below) and one row here.
const std::vector<OutputKind> &outputKinds();
const OutputKind &outputKind(PrintOutput kind);
// The kind the journal's word names; none when no kind has that word.
const OutputKind *outputKindOfWord(const QString &word);

std::unique_ptr<Output> makeOutput(PrintOutput kind, const OutputTarget &target);

// The journal's word for the kind, and every kind's word.
QString outputWord(PrintOutput kind);
QVector<QPair<QString, PrintOutput>> outputWords();

// «в файл «/home/…/print.pdf»», «на принтер «Office»».
QString destinationText(PrintOutput kind, const QString &destination);
// «файл «…»», «принтер «…»», as the journal's listing names the place.
QString placeText(PrintOutput kind, const QString &destination);
// «Не удалось открыть для записи файл «…».»
QString notOpenedText(PrintOutput kind, const QString &destination);

std::unique_ptr<Output> makePdfFileOutput(const OutputTarget &target);
std::unique_ptr<Output> makePrinterOutput(const OutputTarget &target);

#endif // OUTPUT_H
