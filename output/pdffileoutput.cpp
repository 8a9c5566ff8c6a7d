// The PDF file: written to a temporary file beside it that replaces it only
// when the job is complete (SafePdfOutput), never the profile file.

#include "output.h"

#include "regularfile.h"
#include "safepdfoutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Output", text);
}

class PdfFileOutput : public Output
{
public:
    explicit PdfFileOutput(const OutputTarget &where) : target(where) {}

    PrintOutput kind() const override { return PrintOutput::Pdf; }
    QString destination() const override { return QFileInfo(target.name).absoluteFilePath(); }

    QString refusal() const override
    {
        // Looked at under the name as given, so that /dev/stdout into a pipe
        // is a pipe; the profile file whatever it is called here (a symlink,
        // a hard link to it).
        QString cause = notRegularFileCause(target.name);
        if (cause.isEmpty() && !target.profilesFile.isEmpty() &&
            isSameFile(target.name, target.profilesFile))
            cause = tr("это файл профилей %1").arg(QDir::toNativeSeparators(target.profilesFile));
        return cause.isEmpty() ? QString() : unwritable(cause);
    }

    QString open(QPrinter &printer) override
    {
        existedBefore = QFileInfo::exists(target.name);
        file = std::make_unique<SafePdfOutput>(target.name);
        if (!file->open())
            return unwritable(file->errorString());
        printer.setOutputFileName(file->writtenFileName());
        return QString();
    }

    QString finish(QPrinter &printer) override
    {
        const bool writerFailed = printer.printerState() == QPrinter::Error;
        printer.setOutputFileName(target.name);
        return file->complete(writerFailed) ? QString() : file->failureMessage();
    }

    QString publish() override { return file->replace() ? QString() : file->failureMessage(); }

    QString withdraw() override
    {
        if (file->writesDirectly())
            return tr("Файл «%1» уже записан: временный файл рядом с ним создать было нельзя.")
                .arg(QDir::toNativeSeparators(target.name));
        file->discard();
        return existedBefore
                   ? tr("Прежний файл «%1» оставлен без изменений.")
                         .arg(QDir::toNativeSeparators(target.name))
                   : tr("Файл «%1» не создан.").arg(QDir::toNativeSeparators(target.name));
    }

    // The temporary file goes with `file`.
    void abandon(QPrinter &printer) override
    {
        printer.setOutputFileName(target.name);
        file.reset();
    }

private:
    QString unwritable(const QString &cause) const
    {
        return tr("Не удалось записать файл «%1»: %2.")
            .arg(QDir::toNativeSeparators(target.name), cause);
    }

    OutputTarget target;
    std::unique_ptr<SafePdfOutput> file;
    bool existedBefore = false;
};

} // namespace

std::unique_ptr<Output> makePdfFileOutput(const OutputTarget &target)
{
    return std::make_unique<PdfFileOutput>(target);
}
