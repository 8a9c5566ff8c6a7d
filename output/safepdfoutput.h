#ifndef SAFEPDFOUTPUT_H
#define SAFEPDFOUTPUT_H

#include <QString>

// PDF output that never destroys the file it is to replace. The job is written
// to a temporary file beside the target (beside the file a symlink points to),
// and the target is replaced only once the whole job is in that file; the
// new file keeps the earlier one's mode and, where the user may set them, its
// owner and group. Where no temporary file can be made or put in the target's
// place (a folder the user may not write, a sticky folder and someone else's
// file) but the target itself is writable, the job is written into the
// target directly, without that protection.
//
//     SafePdfOutput output(QStringLiteral("print.pdf"));
//     if (!output.open()) ... output.errorString()
//     printer.setOutputFileName(output.writtenFileName());
//     ... paint, end the painter ...
//     if (!output.finish(printer.printerState() == QPrinter::Error))
//         ... output.failureMessage()
class SafePdfOutput
{
public:
    explicit SafePdfOutput(const QString &target);
    ~SafePdfOutput();
    SafePdfOutput(const SafePdfOutput &) = delete;
    SafePdfOutput &operator=(const SafePdfOutput &) = delete;

    // Refuses an existing target that is not a regular file (a folder, a
    // FIFO, a device) or that cannot be replaced (read-only; on Windows also
    // one open in another program) without opening it, and makes sure the
    // job can be written where it is to go: creates the temporary file, or
    // checks that the target can be written directly.
    bool open();
    // The file the writer is to write: the temporary file, or the target.
    QString writtenFileName() const { return direct ? finalName : temporary; }
    bool writesDirectly() const { return direct; }

    // After the job: unless its writer failed, checks that the written file
    // holds a complete PDF and puts a temporary file in place of the target.
    // On failure the target is left as it was (unless it was written
    // directly) and the temporary file is removed.
    bool finish(bool writerFailed);
    // finish() in two steps: whether the written file holds the whole job
    // (the temporary file is removed when it does not), and putting it in
    // place of the target. Between them, discard() removes the temporary
    // file and leaves the target as it was.
    bool complete(bool writerFailed);
    bool replace();
    void discard();

    // Why open() or finish() failed, in the user's words.
    QString errorString() const { return error; }
    // What a failed finish() tells the user: the file, the cause, and whether
    // an earlier file stays as it was or none was made.
    QString failureMessage() const;

    // A PDF that its writer finished: it ends with %%EOF, and its startxref
    // offset points at its cross-reference table. A write that failed on the
    // way (a full disk) loses bytes, and the offset no longer matches.
    static bool isCompletePdf(const QString &fileName);

private:
    bool createTemporary(QString &whyNot);
    QString shownFolder() const;
    bool fail(const QString &cause);
    void removeTemporary();

    QString target;    // the file the user asked for
    QString finalName; // the file that is replaced: the target, or where its symlink points
    QString temporary;
    QString error;
    bool replacing = false; // the target existed when the output was opened
    bool direct = false;    // no temporary file: the target is written
};

#endif // SAFEPDFOUTPUT_H
