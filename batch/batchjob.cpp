/*
 * Turns the options of a batch run and a stored profile into a PrintJob, or into a text saying why
 * nothing is printed. buildBatchJob() first checks the profile file's raw bytes, then reads the
 * profile, lays the options over it and settles the result as the form would. Fonts, job limits,
 * start number and sheet range are checked on that combined result, so a value from the command
 * line passes the same checks as a stored one.
 */
#include "batchjob.h"

#include "batchtext.h"
#include "output.h"
#include "profilefile.h"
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

// The raw text of the profile file, refused when it must not or cannot be
// read.
bool readProfileFile(const QString &path, QByteArray &raw, QString &error)
{
    // A FIFO or a device would block the store, which reads the file at once.
    const QString notRegular = notRegularFileCause(path);
    if (!notRegular.isEmpty()) {
        error = batchText("Файл профилей «%1» не открыт: %2.").arg(nativePath(path), notRegular);
        return false;
    }
    QString cause;
    // A missing file is not readable either, so both cases share one message.
    if (!QFileInfo(path).isReadable() || !profilefile::readWhole(path, &raw, &cause)) {
        error = batchText("Файл профилей «%1» не найден или не читается.").arg(nativePath(path));
        return false;
    }
    return true;
}

// Values can run from one profile into another in a damaged file, so no
// profile of it is printed from, however sound it looks.
QString damageRefusal(const QSettings &store, const QByteArray &raw, const QString &path)
{
    if (!profilefile::isDamaged(store, raw))
        return QString();
    QString text =
        batchText("Файл профилей «%1» повреждён и прочитан не полностью.").arg(nativePath(path));
    const QStringList damaged =
        profilefile::unreadSections(store, raw) + profilefile::incompleteSections(store, raw);
    // The joined list has the unread sections first, then the incomplete ones. Walking the file's
    // own names restores its order: with C unread and A incomplete, the message says A, C.
    QStringList unread; // in file order
    for (const QString &name : profilefile::sectionNames(raw))
        if (damaged.contains(name))
            unread << name;
    if (!unread.isEmpty())
        text += QLatin1Char(' ') +
                batchText("Не прочитаны профили: %1.").arg(unread.join(QStringLiteral(", ")));
    for (const QString &note : profilefile::listValuedKeyNotes(store, raw))
        text += QLatin1Char(' ') + note;
    return text + QLatin1Char(' ') +
           batchText("По повреждённому файлу ничего не печатается: исправьте его или откройте "
                     "в программе «Листомер», которая сохранит его копию.");
}

// The whole text, however long: the form's line edit would cut it, the
// command line does not.
bool readStartNumber(const QString &text, quint64 &start, QString &error)
{
    bool converted = false;
    // Base 10 is fixed, so "007" is 7 and "0x10" is refused. Empty text and anything above the
    // 64-bit maximum fail as well, and start is then 0.
    start = text.toULongLong(&converted, 10);
    if (!converted)
        error = batchText("Начальный номер «%1» содержит недопустимые символы или больше "
                          "18446744073709551615.")
                    .arg(text);
    return converted;
}

// The options' production settings in place of the profile's.
void takeProductionOptions(const BatchOptions &options, ProductionSettings &production)
{
    // Each option has its own mark for "not given", which leaves the profile's value alone: 0
    // where zero makes no sense, a negative number where 0 is a real choice, an empty optional for
    // the rest. An optional holding an empty prefix therefore does clear the profile's prefix.
    if (options.step > 0)
        production.step = options.step;
    if (options.stackSheets >= 0)
        production.stackSheets = options.stackSheets;
    if (options.sheetCopies > 0)
        production.sheetCopies = options.sheetCopies;
    // The plain switches only turn a setting on; without the option, a profile that has it on
    // keeps it.
    if (options.lastSheetFirst)
        production.reverseSheets = true;
    if (options.prefix)
        production.prefix = *options.prefix;
    if (options.suffix)
        production.suffix = *options.suffix;
    if (options.series)
        production.series = *options.series;
    // The number of parts counts only together with a part; given alone it is ignored.
    if (options.setPart >= 0) {
        production.setPart = options.setPart;
        if (options.setParts > 0)
            production.setParts = options.setParts;
    }
    if (options.descending)
        production.descending = true;
    if (options.checkDigit)
        production.checkDigit = *options.checkDigit;
    if (options.cutMarks)
        production.cutMarks = true;
    if (options.design)
        production.design = *options.design;
    if (options.designPlacement)
        production.designPlacement = *options.designPlacement;
    // Code options reach the first code only, and front() needs the list to have one; further
    // codes stay as the profile has them.
    CodeSettings &firstCode = production.codes.front();
    if (options.code)
        firstCode.symbology = *options.code;
    if (options.codeX)
        firstCode.offsetX = *options.codeX;
    if (options.codeY)
        firstCode.offsetY = *options.codeY;
    if (options.codeSize)
        firstCode.size = *options.codeSize;
}

} // namespace

// On false, error holds the reason and job is untouched, since it is filled only after the last
// check. On true, error is empty. notice may be null; it carries a remark that does not stop the
// job.
bool buildBatchJob(const BatchOptions &options, PrintJob &job, QString &error, QString *notice)
{
    QByteArray raw;
    if (!readProfileFile(options.profilesFile, raw, error))
        return false;
    QSettings store(options.profilesFile, QSettings::IniFormat);
    error = damageRefusal(store, raw, options.profilesFile);
    if (!error.isEmpty())
        return false;
    // The name is matched as the store keeps it, so "general" finds "General". Messages quote the
    // name as given, while the job records the stored one.
    const QString profileName =
        profilefile::storedProfileName(store.childGroups(), options.profileName);
    if (profileName.isEmpty()) {
        error = batchText("Профиля «%1» нет в файле «%2».")
                    .arg(options.profileName, nativePath(options.profilesFile));
        return false;
    }

    ProfileSettings settings = profileformat::read(store, profileName);
    if (options.sheets > 0)
        settings.sheets = options.sheets;
    takeProductionOptions(options, settings.production);
    // An order from the options wins. Without one, a profile whose settled order is still negative
    // gets the notice; only the order is read from that settling, so it needs no font list.
    if (options.order >= 0) {
        settings.order = options.order;
    } else if (profileformat::settledInForm(settings, {}).order < 0 && notice) {
        *notice =
            batchText("В профиле «%1» не записан порядок нумерации: печатается порядок 0 "
                      "(%2).")
                .arg(options.profileName, QString::fromUtf8(numbering::orders().front().caption));
    }

    // An unattended job must not print in another font than its profile's.
    const QStringList families = proportionalFontFamilies();
    // Checked on the profile's own settings, before they are settled against the installed
    // families.
    const QString missingFamily = profileformat::missingFontFamily(settings, families);
    if (!missingFamily.isEmpty()) {
        error = batchText("Шрифт «%1» профиля «%2» не установлен. Ничего не напечатано.")
                    .arg(missingFamily, options.profileName);
        return false;
    }
    const ProfileSettings form = profileformat::settledInForm(settings, families);
    // The form only warns about a symbol font when a profile is applied; here nobody would see the
    // warning, so the job is refused.
    if (isSymbolFont(form.fontFamily)) {
        error = batchText("Шрифт «%1» профиля «%2» — символьный: в нём вместо цифр значки. "
                          "Ничего не напечатано.")
                    .arg(form.fontFamily, options.profileName);
        return false;
    }
    error = jobRefusal(form);
    if (!error.isEmpty())
        return false;
    quint64 start = 0;
    // isNull(), not isEmpty(): a start number given as empty text is refused as invalid instead of
    // falling back to the profile's.
    if (!readStartNumber(options.startNumber.isNull() ? form.startNumber : options.startNumber,
                         start, error))
        return false;
    // Measured against the settled sheet count, options included: with 10 sheets, the range 5-12
    // is refused.
    if (options.lastSheet > form.sheets) {
        error = batchText("Листов %1-%2 нет в задании: в нём листов всего %3.")
                    .arg(options.firstSheet)
                    .arg(options.lastSheet)
                    .arg(form.sheets);
        return false;
    }

    // The profile gives the base of the job; the assignments below must follow it, or it would
    // overwrite them.
    job = printJobFromProfile(form, families);
    job.start = start;
    job.firstSheet = options.firstSheet;
    job.lastSheet = options.lastSheet;
    job.continuation = options.finishing.has_value();
    job.output = options.output;
    // An output name given for an output that is not a file is dropped.
    job.outputFile = outputKind(options.output).isFile ? options.outputName : QString();
    job.outlines = options.outlines;
    job.profileName = profileName;
    return true;
}
