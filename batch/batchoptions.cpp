#include "batchoptions.h"

#include "batchtext.h"
#include "profileformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTranslator>

namespace {

// The parser's own texts (its errors, the help's headings) in the
// language of the program's other texts.
class ParserTexts : public QTranslator
{
public:
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *source, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return QString();
        static const QHash<QByteArray, QString> texts = {
            {"Unknown option '%1'.", QString::fromUtf8("Неизвестный параметр «%1».")},
            {"Unknown options: %1.", QString::fromUtf8("Неизвестные параметры: %1.")},
            {"Missing value after '%1'.", QString::fromUtf8("Не указано значение после «%1».")},
            {"Unexpected value after '%1'.",
             QString::fromUtf8("Параметр «%1» не принимает значения.")},
            {"Displays help on commandline options.", QString::fromUtf8("Показывает эту справку.")},
            {"Displays help including Qt specific options.",
             QString::fromUtf8("Показывает справку вместе с параметрами Qt.")},
            {"Displays version information.", QString::fromUtf8("Показывает версию программы.")},
            {"Usage: %1", QString::fromUtf8("Запуск: %1")},
            {"[options]", QString::fromUtf8("[параметры]")},
            {"Options:", QString::fromUtf8("Параметры:")},
            {"Arguments:", QString::fromUtf8("Аргументы:")},
        };
        return texts.value(QByteArray(source));
    }
};

// Installed last, so that it is asked before any translation of Qt's own.
void useParserTexts()
{
    static ParserTexts *texts = nullptr;
    if (texts)
        return;
    texts = new ParserTexts;
    QCoreApplication::installTranslator(texts);
}

QString helpHint()
{
    return batchText("Справка: artnum-batch --help.");
}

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

// "K-M", both sheets of the form's range, K not after M.
bool readSheetRange(const QString &value, int &first, int &last)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)-([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return false;
    first = match.captured(1).toInt();
    last = match.captured(2).toInt();
    const profileformat::Range &range = profileformat::range::sheets;
    return first >= range.minimum && first <= last && last <= range.maximum;
}

} // namespace

CommandLineResult readCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                  BatchOptions &options, QString &error)
{
    useParserTexts();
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
    const QCommandLineOption sheetRange(
        "sheet-range",
        batchText("Напечатать только листы с K по M задания, такими же, как в полном задании "
                  "(например, после замятия бумаги)."),
        batchText("K-M"));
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
    parser.addOptions({profile, profiles, start, sheets, sheetRange, order, pdf, printer, outline});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    const auto fail = [&error](const QString &line) {
        error = line + QLatin1Char(' ') + helpHint();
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
    if (parser.isSet(sheetRange) &&
        !readSheetRange(parser.value(sheetRange), options.firstSheet, options.lastSheet))
        return fail(batchText("Диапазон листов должен быть вида K-M, где 1 ≤ K ≤ M ≤ 9999, "
                              "а не «%1».")
                        .arg(parser.value(sheetRange)));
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
