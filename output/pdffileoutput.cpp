// The PDF file: written to a temporary file beside it that replaces it only
// when the job is complete (SafePdfOutput), never the profile file.

#include "output.h"

#include "designcompose.h"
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

    void forJob(const PrintJob &job) override { printed = job; }
    bool composesDesign() const override { return designcompose::composes(printed); }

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
        const int dotsPerInch = printer.resolution();
        printer.setOutputFileName(target.name);
        if (!file->complete(writerFailed))
            return file->failureMessage();
        if (!composesDesign())
            return QString();
        const QString failure = composeDesign(dotsPerInch);
        if (failure.isEmpty())
            return QString();
        file->discard();
        return tr("Макет «%1» не удалось положить под номера в файле «%2»: %3.")
            .arg(QDir::toNativeSeparators(printed.production.design),
                 QDir::toNativeSeparators(target.name), failure);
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
    // The written file becomes the numbers over the design, through a file
    // beside it.
    QString composeDesign(int dotsPerInch)
    {
        const QString numbers = file->writtenFileName();
        const QString composed = numbers + QStringLiteral(".design");
        const QString failure =
            designcompose::compose(numbers, printed.production.design,
                                   designcompose::placesInPoints(printed, dotsPerInch), composed);
        if (!failure.isEmpty()) {
            QFile::remove(composed);
            return failure;
        }
        QFile written(numbers);
        QFile from(composed);
        // Written over in place: the written file may be the target itself,
        // with its mode and links kept.
        if (!written.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            !from.open(QIODevice::ReadOnly) || written.write(from.readAll()) != from.size()) {
            const QString cause = written.errorString();
            from.remove();
            return cause;
        }
        written.close();
        from.remove();
        return QString();
    }

    QString unwritable(const QString &cause) const
    {
        return tr("Не удалось записать файл «%1»: %2.")
            .arg(QDir::toNativeSeparators(target.name), cause);
    }

    OutputTarget target;
    PrintJob printed;
    std::unique_ptr<SafePdfOutput> file;
    bool existedBefore = false;
};

} // namespace

std::unique_ptr<Output> makePdfFileOutput(const OutputTarget &target)
{
    return std::make_unique<PdfFileOutput>(target);
}
