/*
 * Turns the command line into BatchOptions, or into one line saying why it cannot. The option
 * objects are declared and registered with the caller's parser, the arguments are parsed, and each
 * given value goes through a small reader that checks its form and range. Help, version and the
 * journal listing leave early, before the checks a print job needs. Options that were not given
 * mostly keep the value BatchOptions started with, which lets later code tell "not given" from
 * "given". After an Error the options may be partly filled and are not to be used.
 */
#include "batchoptions.h"

#include "batchtext.h"
#include "profileformat.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QTranslator>

#include <utility>

namespace {

// The parser's own texts (its errors, the help's headings) in the
// language of the program's other texts.
class ParserTexts : public QTranslator
{
public:
    // A QTranslator with no file loaded reports itself empty; the texts here live in code, so it
    // has to say otherwise to count as a translator with content.
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *source, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // A null string tells Qt that this translator has no text, and it goes on to the next one
        // or to the source text. Without this test, equal source texts of other classes would be
        // translated here too.
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return QString();
        // Built once, on the first lookup. The keys have to match Qt's own source texts character
        // for character; a text that is not in the table yields a null string and so appears
        // untranslated.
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
    // installTranslator() does not take ownership, and the application goes on using the pointer,
    // so the object is kept for the life of the process. The pointer also makes a second call do
    // nothing. A QCoreApplication must exist by the first call.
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

bool readOrder(const QString &value, int &order)
{
    bool converted = false;
    const int index = value.toInt(&converted);
    // Accepts 0 up to one less than the number of orders and leaves `order` untouched when it
    // refuses.
    if (!converted || index < 0 || index >= numbering::orderCount())
        return false;
    order = index;
    return true;
}

// "0 — слева направо, сверху вниз; 1 — …", from the order list.
QString orderChoices()
{
    // Shows each order's own enum value, while readOrder() and orderIndexes() count positions from
    // 0. The help and the accepted values agree only while the enum values run from 0 without
    // gaps.
    QStringList choices;
    for (const numbering::OrderDefinition &order : numbering::orders())
        choices << QStringLiteral("%1 — %2")
                       .arg(int(order.order))
                       .arg(QString::fromUtf8(order.caption));
    return choices.join(QStringLiteral("; "));
}

QString orderIndexes()
{
    // With three orders this gives "0|1|2". The help shows it as the option's value name, and the
    // error for a bad order shows it with commas.
    QStringList indexes;
    for (int index = 0; index < numbering::orderCount(); ++index)
        indexes << QString::number(index);
    return indexes.join(QLatin1Char('|'));
}

// A whole number within `range`.
template <typename T>
bool readWithin(const QString &value, const profileformat::Range &range, T &out)
{
    // The unsigned conversion refuses a minus sign, so "-1" fails instead of wrapping round to a
    // huge number. `out` is written only on success, and its type T has to be able to hold
    // range.maximum, because the cast below does not check.
    bool converted = false;
    const qulonglong number = value.toULongLong(&converted);
    if (!converted || number < qulonglong(range.minimum) || number > qulonglong(range.maximum))
        return false;
    out = T(number);
    return true;
}

// A length in centimetres within `range`, with a decimal point or comma.
bool readCentimetres(QString value, const profileformat::Range &range, double &out)
{
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    bool converted = false;
    const double number = value.toDouble(&converted);
    if (!converted || !(number >= range.minimum && number <= range.maximum))
        return false;
    out = number;
    return true;
}

// "X,Y" or "X;Y": two lengths, each with a decimal point (with a comma
// between them) or with a point or comma (with a semicolon between them).
bool readCodeCorner(const QString &value, std::optional<double> &x, std::optional<double> &y)
{
    // A semicolon anywhere decides the separator. "3,0.5" splits at the comma and "3;0,5" at the
    // semicolon, both giving 3 and 0.5; "3,0,5" falls into three parts and is refused as
    // ambiguous.
    const QChar between = value.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');
    const QStringList parts = value.split(between);
    // Read into locals first, so that x and y are either both set or both left alone.
    double readX = 0, readY = 0;
    if (parts.size() != 2 || !readCentimetres(parts[0], profileformat::range::offset, readX) ||
        !readCentimetres(parts[1], profileformat::range::offset, readY))
        return false;
    x = readX;
    y = readY;
    return true;
}

// The range of the form's sheet count.
bool readSheets(const QString &value, int &sheets)
{
    bool converted = false;
    // Written before the range check, so after a refusal `sheets` holds the rejected number, or 0
    // for text that does not convert. The caller gives up on false and does not use it.
    sheets = value.toInt(&converted);
    const profileformat::Range &range = profileformat::range::sheets;
    return converted && sheets >= range.minimum && sheets <= range.maximum;
}

// "K-M", both sheets of the form's range, K not after M.
bool readSheetRange(const QString &value, int &first, int &last)
{
    // The anchors and plain digit classes keep out signs, spaces and open ranges such as "3-". The
    // expression is static so that it is compiled once.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)-([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return false;
    // More digits than an int can hold pass the pattern but convert to 0, which the range check
    // below then refuses. "3-7" gives 3 and 7; "7-3" fails because the first sheet comes after the
    // last.
    first = match.captured(1).toInt();
    last = match.captured(2).toInt();
    const profileformat::Range &range = profileformat::range::sheets;
    return first >= range.minimum && first <= last && last <= range.maximum;
}

// "K/N": part K of a set of N parts, within the ranges «Тираж…» has.
bool readSetPart(const QString &value, int &part, int &parts)
{
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)/([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(value);
    if (!match.hasMatch())
        return false;
    // "2/3" gives part 2 of 3, and "4/3" is refused. "0/0" is refused here as well, so the caller
    // has to handle it before calling.
    part = match.captured(1).toInt();
    parts = match.captured(2).toInt();
    const profileformat::Range &range = profileformat::range::setParts;
    return part >= 1 && part <= parts && parts >= range.minimum && parts <= range.maximum;
}

} // namespace

CommandLineResult readCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                  BatchOptions &options, QString &error)
{
    // Has to come before the help and version options are added, since Qt translates their
    // descriptions at that moment. The parser's error texts need it as well.
    useParserTexts();
    parser.setApplicationDescription(
        batchText("Печатает листы с номерами по профилю программы «Листомер», без окон."));
    const QCommandLineOption profile("profile", batchText("Профиль, по которому печатать."),
                                     batchText("ИМЯ"));
    // The default makes value() return profiles.conf when the option is absent, so no isSet() test
    // is needed later. The name is relative to the current folder.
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
    // The captions and the value name come from the order list, so a new order appears in the help
    // without a change here.
    const QCommandLineOption order(
        "order",
        batchText("Порядок нумерации вместо порядка профиля: %1. Профиль без порядка "
                  "печатается в порядке 0.")
            .arg(orderChoices()),
        orderIndexes());
    const QCommandLineOption step(
        "step", batchText("Шаг нумерации вместо шага профиля: соседние номера отличаются на N."),
        batchText("N"));
    const QCommandLineOption stackSheets(
        "stack-sheets",
        batchText(
            "Порядок «по стопкам, для резки»: печатать тираж подъёмами по K листов, каждый "
            "нумеруется как отдельный и продолжает предыдущий; 0 — один подъём на весь тираж."),
        batchText("K"));
    const QCommandLineOption sheetCopies(
        "sheet-copies",
        batchText("Печатать каждый лист K раз подряд с теми же номерами (комплекты бланков)."),
        batchText("K"));
    const QCommandLineOption lastSheetFirst(
        "last-sheet-first", batchText("Печатать листы в обратном порядке: последний лист первым."));
    const QCommandLineOption prefix("prefix", batchText("Текст перед номером."),
                                    batchText("ТЕКСТ"));
    const QCommandLineOption suffix("suffix", batchText("Текст после номера."), batchText("ТЕКСТ"));
    const QCommandLineOption series(
        "series",
        batchText("Серия номеров вместо серии профиля: журнал ищет повтор номера только среди "
                  "заданий той же серии."),
        batchText("ИМЯ"));
    const QCommandLineOption setPart(
        "set-part",
        batchText("Печатается часть K комплекта из N частей: повтор — только та же часть с теми "
                  "же номерами; 0/0 — весь комплект."),
        batchText("K/N"));
    const QCommandLineOption descending(
        "descending", batchText("Нумеровать по убыванию: от последнего номера задания к первому."));
    const QCommandLineOption checkDigit(
        "check-digit",
        batchText("Контрольная цифра после номера (перед текстом после номера): none — нет, "
                  "luhn — Луна (mod 10), mod11 — веса 2–7, 10 пишется «X», ean — EAN/UPC "
                  "(веса 3-1), mod97 — ISO 7064 mod 97-10, две цифры."),
        batchText("ИМЯ"));
    const QCommandLineOption code(
        "code",
        batchText("Штрихкод или QR-код номера в позиции кода 1: none, code128, qr, datamatrix, "
                  "ean13 (12 цифр)."),
        batchText("ВИД"));
    const QCommandLineOption codeAt(
        "code-at",
        batchText("Угол кода 1 с полями тишины, в см от угла объекта: X,Y (3,0.5) или X;Y "
                  "(3;0,5)."),
        batchText("X,Y"));
    const QCommandLineOption codeSize(
        "code-size",
        batchText("Размер кода 1 в см: сторона QR или DataMatrix, высота штрихов линейного кода."),
        batchText("S"));
    const QCommandLineOption cutMarks(
        "cut-marks",
        batchText("Печатать метки реза: короткие линии на продолжениях линий сетки за её краем."));
    const QCommandLineOption design(
        "design",
        batchText("Макет заказчика, печатаемый под номерами: первая страница PDF или картинка "
                  "PNG/JPEG в её собственном dpi."),
        batchText("ФАЙЛ"));
    const QCommandLineOption designPlacement(
        "design-placement",
        batchText("Где макет: object — в каждом объекте в 100 % от его угла, object-fit — "
                  "вписан в каждый объект с сохранением пропорций, sheet — под всем листом от "
                  "угла бумаги."),
        batchText("МЕСТО"));
    const QCommandLineOption pdf("pdf", batchText("Записать листы в PDF-файл."), batchText("ФАЙЛ"));
    const QCommandLineOption printer("printer", batchText("Напечатать листы на принтере."),
                                     batchText("ИМЯ"));
    const QCommandLineOption outline(
        "outline",
        batchText("Напечатать на каждом листе контуры объектов: лист для выверки принтера."));
    const QCommandLineOption allowRepeat(
        "allow-repeat",
        batchText("Печатать, даже если журнал говорит, что эти номера уже печатались."));
    const QCommandLineOption allowDamagedJournal(
        "allow-damaged-journal",
        batchText("Печатать, даже если в журнале есть строки, которые не прочитать: номера "
                  "этих строк не проверяются."));
    const QCommandLineOption continueNumbering(
        "continue",
        batchText("Начать с номера, следующего за последним, который журнал записал для "
                  "профиля."));
    const QCommandLineOption journal(
        "journal", batchText("Показать задания журнала (journal.csv рядом с файлом профилей), "
                             "с --profile — только задания этого профиля."));
    const QCommandLineOption xlsx(
        "xlsx",
        batchText("С --journal: записать задания журнала в таблицу .xlsx, которую табличный "
                  "редактор открывает целиком (номера с нулями, даты как даты)."),
        batchText("ФАЙЛ"));
    // An option declared above but left out of this list would be reported as unknown on the
    // command line. The help shows the options in this order.
    parser.addOptions({profile,
                       profiles,
                       start,
                       sheets,
                       sheetRange,
                       order,
                       step,
                       stackSheets,
                       sheetCopies,
                       lastSheetFirst,
                       prefix,
                       suffix,
                       series,
                       setPart,
                       descending,
                       checkDigit,
                       code,
                       codeAt,
                       codeSize,
                       cutMarks,
                       design,
                       designPlacement,
                       pdf,
                       printer,
                       outline,
                       allowRepeat,
                       allowDamagedJournal,
                       continueNumbering,
                       journal,
                       xlsx});
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();

    // Stores the line with the pointer to the help and returns the Error result, so that each
    // check can report and leave in one statement.
    const auto fail = [&error](const QString &line) {
        error = line + QLatin1Char(' ') + helpHint();
        return CommandLineResult::Error;
    };
    // parse() only reports, whereas process() would print messages and end the program itself.
    // Showing the help or the error is thus left to the caller.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Asked before any check for required options, so --help and --version work without a profile
    // or an output. An unknown option beside them is still an error, as parse() has already failed
    // by then.
    if (parser.isSet(help))
        return CommandLineResult::Help;
    if (parser.isSet(version))
        return CommandLineResult::Version;
    if (!parser.positionalArguments().isEmpty())
        return fail(batchText("Лишний аргумент «%1».").arg(parser.positionalArguments().first()));

    // Set before the journal branch because the listing needs both: the file to find the journal
    // beside it and the name to filter by. The name may be empty there.
    options.profileName = parser.value(profile);
    options.profilesFile = parser.value(profiles);
    // Checked ahead of the journal branch; below it, --xlsx is not looked at again and would be
    // ignored in a print job.
    if (parser.isSet(xlsx) && !parser.isSet(journal))
        return fail(batchText("--xlsx ФАЙЛ записывает журнал: укажите его вместе с --journal."));
    // The listing leaves here, so a profile and an output are not demanded, and printing options
    // given beside --journal are accepted by the parser but not evaluated.
    if (parser.isSet(journal)) {
        options.listJournal = true;
        options.journalXlsx = parser.value(xlsx);
        if (parser.isSet(xlsx) && options.journalXlsx.isEmpty())
            return fail(batchText("Не указан файл для --xlsx."));
        return CommandLineResult::Run;
    }
    if (!parser.isSet(profile) || parser.value(profile).isEmpty())
        return fail(batchText("Не указан профиль: --profile ИМЯ."));
    options.allowRepeat = parser.isSet(allowRepeat);
    options.allowDamagedJournal = parser.isSet(allowDamagedJournal);
    options.continueNumbering = parser.isSet(continueNumbering);
    // Both set the number the job starts from, so neither could be obeyed without dropping the
    // other.
    if (options.continueNumbering && parser.isSet(start))
        return fail(batchText("Укажите одно из двух: --start N или --continue."));
    // Kept as text and not converted here; a number that does not convert is refused when the job
    // is built.
    if (parser.isSet(start))
        options.startNumber = parser.value(start);
    // The reader runs only if the option was given, so an absent --sheets leaves the field at its
    // unset value. The same pattern is used for the options below. The limits in these messages
    // are typed out by hand and have to be changed together with profileformat::range.
    if (parser.isSet(sheets) && !readSheets(parser.value(sheets), options.sheets))
        return fail(batchText("Число листов должно быть от 1 до 9999, а не «%1».")
                        .arg(parser.value(sheets)));
    if (parser.isSet(sheetRange) &&
        !readSheetRange(parser.value(sheetRange), options.firstSheet, options.lastSheet))
        return fail(batchText("Диапазон листов должен быть вида K-M, где 1 ≤ K ≤ M ≤ 9999, "
                              "а не «%1».")
                        .arg(parser.value(sheetRange)));
    // "0|1|2" becomes "0, 1, 2" for the message; the replacement works on a temporary string.
    if (parser.isSet(order) && !readOrder(parser.value(order), options.order))
        return fail(batchText("Порядок должен быть одним из %1, а не «%2».")
                        .arg(orderIndexes().replace(QLatin1Char('|'), QStringLiteral(", ")),
                             parser.value(order)));
    namespace range = profileformat::range;
    if (parser.isSet(step) && !readWithin(parser.value(step), range::step, options.step))
        return fail(
            batchText("Шаг должен быть от 1 до 1000000000, а не «%1».").arg(parser.value(step)));
    // 0 is a real value here, one lift for the whole run, so "not given" has to be marked by
    // something else; the journal check uses -1 for it.
    if (parser.isSet(stackSheets) &&
        !readWithin(parser.value(stackSheets), range::stackSheets, options.stackSheets))
        return fail(batchText("Листов в подъёме должно быть от 0 до 9999, а не «%1».")
                        .arg(parser.value(stackSheets)));
    if (parser.isSet(sheetCopies) &&
        !readWithin(parser.value(sheetCopies), range::sheetCopies, options.sheetCopies))
        return fail(batchText("Число экземпляров листа должно быть от 1 до 99, а не «%1».")
                        .arg(parser.value(sheetCopies)));
    // Plain flags can be copied directly: absent means false, and there is no way to give "off" on
    // the command line.
    options.lastSheetFirst = parser.isSet(lastSheetFirst);
    options.cutMarks = parser.isSet(cutMarks);
    if (parser.isSet(design))
        options.design = parser.value(design);
    if (parser.isSet(designPlacement)) {
        // The starting value is only a placeholder for the call. The option is set after the name
        // has been recognised, so a bad name does not leave a placement behind.
        DesignPlacement placement = DesignPlacement::Object;
        if (!designPlacementFromName(parser.value(designPlacement), placement))
            return fail(batchText("Место макета должно быть одним из object, object-fit, sheet, "
                                  "а не «%1».")
                            .arg(parser.value(designPlacement)));
        options.designPlacement = placement;
    }
    // Pairs each option with the field it fills, so both texts go through one body and share the
    // same limit.
    for (const auto &[option, text] :
         {std::pair{&prefix, &options.prefix}, std::pair{&suffix, &options.suffix}}) {
        // Skipping leaves the optional without a value, which differs from a text given as empty:
        // that one is stored and counts as the user's choice.
        if (!parser.isSet(*option))
            continue;
        *text = parser.value(*option);
        // size() counts UTF-16 units, so a character outside the basic plane counts as two. A text
        // of exactly the limit is accepted.
        if ((*text)->size() > range::labelTextLength)
            return fail(
                batchText("Текст «%1» длиннее %2 знаков.").arg(**text).arg(range::labelTextLength));
    }
    // As with the prefix and suffix, an empty series that was given is stored, and only an absent
    // option leaves the field without a value.
    if (parser.isSet(series)) {
        options.series = parser.value(series);
        if (options.series->size() > range::labelTextLength)
            return fail(batchText("Название серии «%1» длиннее %2 знаков.")
                            .arg(*options.series)
                            .arg(range::labelTextLength));
    }
    if (parser.isSet(setPart)) {
        // Setting both to 0 first is all that "0/0" needs: it means the whole set and skips the
        // reader, which would refuse it. For "2/3" the reader overwrites them with 2 and 3. An
        // absent option leaves the fields alone, so the whole set can be asked for explicitly.
        options.setPart = options.setParts = 0;
        if (parser.value(setPart) != QLatin1String("0/0") &&
            !readSetPart(parser.value(setPart), options.setPart, options.setParts))
            return fail(batchText("Часть комплекта должна быть вида K/N, где 1 ≤ K ≤ N, "
                                  "2 ≤ N ≤ 99 (или 0/0 — весь комплект), а не «%1».")
                            .arg(parser.value(setPart)));
    }
    options.descending = parser.isSet(descending);
    // A given "none" is stored like any other method, so it remains distinct from an absent
    // option. --code treats its own "none" in the same way.
    if (parser.isSet(checkDigit)) {
        checkdigit::Method method = checkdigit::Method::None;
        if (!checkdigit::fromName(parser.value(checkDigit), method))
            return fail(batchText("Контрольная цифра должна быть одной из none, luhn, mod11, ean, "
                                  "mod97, а не «%1».")
                            .arg(parser.value(checkDigit)));
        options.checkDigit = method;
    }
    if (parser.isSet(code)) {
        codes::Symbology symbology = codes::Symbology::None;
        if (!codes::fromName(parser.value(code), symbology))
            return fail(batchText("Вид кода должен быть одним из none, code128, qr, datamatrix, "
                                  "ean13, а не «%1».")
                            .arg(parser.value(code)));
        options.code = symbology;
    }
    // On success both coordinates are set together.
    if (parser.isSet(codeAt) && !readCodeCorner(parser.value(codeAt), options.codeX, options.codeY))
        return fail(batchText("Место кода должно быть вида X,Y в см от 0 до 99, а не «%1».")
                        .arg(parser.value(codeAt)));
    // Read into a plain local because the reader fills a double; the option itself is set in a
    // separate step, reached only when the size was valid.
    double size = 0;
    if (parser.isSet(codeSize) && !readCentimetres(parser.value(codeSize), range::codeSize, size))
        return fail(batchText("Размер кода должен быть от 0,1 до 99 см, а не «%1».")
                        .arg(parser.value(codeSize)));
    if (parser.isSet(codeSize))
        options.codeSize = size;
    // Equal answers mean both outputs were given or neither, and one test refuses both cases. From
    // here on exactly one of them is set, which the choices below rely on.
    if (parser.isSet(pdf) == parser.isSet(printer))
        return fail(batchText("Укажите одно из двух: --pdf ФАЙЛ или --printer ИМЯ."));
    options.outlines = parser.isSet(outline);
    options.output = parser.isSet(pdf) ? PrintOutput::Pdf : PrintOutput::Native;
    options.outputName = parser.value(parser.isSet(pdf) ? pdf : printer);
    // Catches an output option whose value is an empty string, which the parser accepts as a
    // value.
    if (options.outputName.isEmpty())
        return fail(parser.isSet(pdf) ? batchText("Не указано имя PDF-файла.")
                                      : batchText("Не указано имя принтера."));
    // Only the form and range of the values are settled here. Whether they fit the profile, the
    // journal and the output is checked later, when the job is built.
    return CommandLineResult::Run;
}
