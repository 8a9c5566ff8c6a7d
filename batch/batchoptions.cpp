#include "batchoptions.h"

#include "batchtext.h"
#include "profileformat.h"

#include <QCommandLineParser>

namespace {

bool readOrder(const QString &value, numbering::Order &order)
{
    bool converted = false;
    const int index = value.toInt(&converted);
    if (!converted || index < 0 || index > 2)
        return false;
    order = numbering::orderFromIndex(index);
    return true;
}

// The range of the form's sheet count.
bool readSheets(const QString &value, int &sheets)
{
    bool converted = false;
    sheets = value.toInt(&converted);
    const profileformat::Range &range = profileformat::range::sheets;
    return converted && sheets >= range.minimum && sheets <= range.maximum;
}

} // namespace

CommandLineResult readCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                  BatchOptions &options, QString &error)
{
    parser.setApplicationDescription(
        batchText("Печатает листы с номерами по профилю программы «Листомер», без окон."));
    const QCommandLineOption profile("profile", batchText("Профиль, по которому печатать."),
                                     batchText("ИМЯ"));
    const QCommandLineOption profiles(
        "profiles", batchText("Файл профилей (по умолчанию profiles.conf в текущей папке)."),
        batchText("ФАЙЛ"), QStringLiteral("profiles.conf"));
    const QCommandLineOption start("start", batchText("Начальный номер вместо номера профиля."),
                                   batchText("N"));
    const QCommandLineOption sheets(
        "sheets", batchText("Число листов вместо числа профиля, от 1 до 9999."), batchText("L"));
    const QCommandLineOption order(
        "order",
        batchText("Порядок нумерации: 0 — слева направо, сверху вниз (по умолчанию); "
                  "1 — сверху вниз, слева направо; 2 — сверху вниз, сквозной."),
        batchText("0|1|2"), QStringLiteral("0"));
    const QCommandLineOption pdf("pdf", batchText("Записать листы в PDF-файл."), batchText("ФАЙЛ"));
    const QCommandLineOption printer("printer", batchText("Напечатать листы на принтере."),
                                     batchText("ИМЯ"));
    const QCommandLineOption outline(
        "outline",
        batchText("Напечатать на каждом листе контуры объектов: лист для выверки принтера."));
    parser.addOptions({profile, profiles, start, sheets, order, pdf, printer, outline});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    const auto fail = [&error](const QString &line) {
        error = line;
        return CommandLineResult::Error;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (parser.isSet(help))
        return CommandLineResult::Help;
    if (parser.isSet(version))
        return CommandLineResult::Version;
    if (!parser.positionalArguments().isEmpty())
        return fail(batchText("Лишний аргумент «%1».").arg(parser.positionalArguments().first()));

    if (!parser.isSet(profile) || parser.value(profile).isEmpty())
        return fail(batchText("Не указан профиль: --profile ИМЯ."));
    options.profileName = parser.value(profile);
    options.profilesFile = parser.value(profiles);
    if (parser.isSet(start))
        options.startNumber = parser.value(start);
    if (parser.isSet(sheets) && !readSheets(parser.value(sheets), options.sheets))
        return fail(batchText("Число листов должно быть от 1 до 9999, а не «%1».")
                        .arg(parser.value(sheets)));
    if (!readOrder(parser.value(order), options.order))
        return fail(
            batchText("Порядок должен быть 0, 1 или 2, а не «%1».").arg(parser.value(order)));
    if (parser.isSet(pdf) == parser.isSet(printer))
        return fail(batchText("Укажите одно из двух: --pdf ФАЙЛ или --printer ИМЯ."));
    options.outlines = parser.isSet(outline);
    options.pdfFile = parser.value(pdf);
    options.printerName = parser.value(printer);
    if (parser.isSet(pdf) && options.pdfFile.isEmpty())
        return fail(batchText("Не указано имя PDF-файла."));
    if (parser.isSet(printer) && options.printerName.isEmpty())
        return fail(batchText("Не указано имя принтера."));
    return CommandLineResult::Run;
}
