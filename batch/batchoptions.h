#ifndef BATCHOPTIONS_H
#define BATCHOPTIONS_H

#include "journal.h"
#include "numbering.h"
#include "printjob.h"

#include <QString>
#include <QStringList>

#include <optional>

class QCommandLineParser;

// What the command line asks for.
struct BatchOptions
{
    QString profileName;
    QString profilesFile;
    QString startNumber; // null: the profile's own
    int sheets = 0;      // 0: the profile's own
    int firstSheet = 0;  // the sheets of the job to print, from 1; 0: all of them
    int lastSheet = 0;
    int order = -1; // index in the order list; -1: the profile's
    // The production settings; these values leave the profile's.
    quint64 step = 0;
    int stackSheets = -1;
    int sheetCopies = 0;
    bool lastSheetFirst = false;
    std::optional<QString> prefix; // none: the profile's
    std::optional<QString> suffix;
    std::optional<QString> series; // none: the profile's
    int setPart = -1;              // with setParts, the part of a set; 0: all; -1: the profile's
    int setParts = -1;
    bool descending = false; // descending whatever the profile says
    std::optional<checkdigit::Method> checkDigit;
    // Code position 1: its symbology, its corner and its size, in cm.
    std::optional<codes::Symbology> code;
    std::optional<double> codeX;
    std::optional<double> codeY;
    std::optional<double> codeSize;
    bool cutMarks = false;
    std::optional<QString> design; // none: the profile's
    std::optional<DesignPlacement> designPlacement;
    // Where the job goes: the file of --pdf or the printer of --printer.
    PrintOutput output = PrintOutput::Pdf;
    QString outputName;
    bool outlines = false;            // the objects' outlines on every sheet
    bool allowRepeat = false;         // print numbers the journal says were printed already
    bool allowDamagedJournal = false; // check against a journal with lines that do not read
    bool continueNumbering = false;   // start after the profile's last number in the journal
    // --continue after an interrupted job: its line, whose remaining sheets
    // (firstSheet to lastSheet) are printed as its continuation.
    std::optional<journal::Entry> finishing;
    bool listJournal = false; // list the journal's jobs (of the profile, if named)
    QString journalXlsx;      // with listJournal: write them to this .xlsx instead
};

enum class CommandLineResult
{
    Run,
    Help,
    Version,
    Error,
};

// Declares the options on `parser` and reads `arguments` (the program name
// first). On Error, `error` holds one line for the user, in Russian like the
// parser's own texts, ending with a pointer to --help.
CommandLineResult readCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                  BatchOptions &options, QString &error);

#endif // BATCHOPTIONS_H
