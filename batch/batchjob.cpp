#include "batchjob.h"

#include "batchtext.h"
#include "profileformat.h"
#include "profilejob.h"
#include "regularfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool buildBatchJob(const BatchOptions &options, PrintJob &job, QString &error)
{
    // A FIFO or a device would block the store, which reads the file at once.
    const QString notRegular = notRegularFileCause(options.profilesFile);
    if (!notRegular.isEmpty()) {
        error = batchText("Файл профилей «%1» не открыт: %2.")
                    .arg(nativePath(options.profilesFile), notRegular);
        return false;
    }
    if (!QFileInfo(options.profilesFile).isReadable()) {
        error = batchText("Файл профилей «%1» не найден или не читается.")
                    .arg(nativePath(options.profilesFile));
        return false;
    }
    QSettings store(options.profilesFile, QSettings::IniFormat);
    if (!store.childGroups().contains(options.profileName)) {
        error = batchText("Профиля «%1» нет в файле «%2».")
                    .arg(options.profileName, nativePath(options.profilesFile));
        return false;
    }

    ProfileSettings settings = profileformat::read(store, options.profileName);
    if (!options.startNumber.isNull())
        settings.startNumber = options.startNumber;
    if (options.sheets > 0)
        settings.sheets = options.sheets;

    // An unattended job must not print in another font than its profile's.
    const QStringList families = proportionalFontFamilies();
    const QString missingFamily = profileformat::missingFontFamily(settings, families);
    if (!missingFamily.isEmpty()) {
        error = batchText("Шрифт «%1» профиля «%2» не установлен. Ничего не напечатано.")
                    .arg(missingFamily, options.profileName);
        return false;
    }
    const ProfileSettings form = profileformat::settledInForm(settings, families);
    if (isSymbolFont(form.fontFamily)) {
        error = batchText("Шрифт «%1» профиля «%2» — символьный: в нём вместо цифр значки. "
                          "Ничего не напечатано.")
                    .arg(form.fontFamily, options.profileName);
        return false;
    }
    const PositionSettings &first = form.positions.front();
    if (first.offsetX > form.sizeX || first.offsetY > form.sizeY) {
        error = batchText("Смещение в объекте больше самого объекта!");
        return false;
    }
    bool converted = false;
    form.startNumber.toULongLong(&converted, 10);
    if (!converted) {
        error = batchText("Начальный номер «%1» содержит недопустимые символы или больше "
                          "18446744073709551615.")
                    .arg(form.startNumber);
        return false;
    }

    job = printJobFromProfile(form, options.order, families);
    const bool toPrinter = options.pdfFile.isEmpty();
    job.output = toPrinter ? PrintOutput::Native : PrintOutput::Pdf;
    job.outputFile = options.pdfFile;
    return true;
}
