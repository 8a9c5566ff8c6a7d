// The barcodes and QR codes of the number, read back from the printed PDF
// by readers that have nothing of the program in them: zbarimg (zbar-tools)
// and, for DataMatrix, which zbar does not read, dmtxread (dmtx-utils).

#include "checkdigit.h"
#include "codepainter.h"
#include "pdfreader.h"
#include "printjob.h"
#include "sheetpainter.h"
#include "workdir.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

Q_DECLARE_METATYPE(codes::Symbology)
Q_DECLARE_METATYPE(checkdigit::Method)

namespace {

constexpr double unitsPerCm = 96 / 2.54; // the PDF writer at 96 dpi
constexpr double objectCm = 4.5;
constexpr int renderDpi = 300;

int units(double cm)
{
    return qRound(cm * unitsPerCm);
}

// Two by two objects of 4.5 cm on five sheets, cut in stacks (order 3): the
// number at the top left of each object, the code below it, its quiet zone's
// corner placed so that, turned by `angle`, it lies 1 cm from the top and
// 0.3 cm from the left of its object.
PrintJob codeJob(codes::Symbology symbology, int angle, const QSizeF &footprintCm)
{
    PrintJob job;
    job.start = 1001;
    job.grid = {2, 2, 5};
    job.order = numbering::Order::StackForCutting;
    job.stepX = job.stepY = units(objectCm);
    job.unitsPerCmX = job.unitsPerCmY = unitsPerCm;
    job.copies = {{units(0.3), units(0.7), 0}};
    job.font = QFont(QStringLiteral("DejaVu Sans"), 10);
    const double w = footprintCm.width();
    const double h = footprintCm.height();
    QPointF corner(0.3, 1.0);
    if (angle == 90)
        corner += QPointF(0, w);
    else if (angle == 180)
        corner += QPointF(w, h);
    else if (angle == 270)
        corner += QPointF(h, 0);
    CodeCopy code;
    code.position = 1;
    code.symbology = symbology;
    code.offsetX = units(corner.x());
    code.offsetY = units(corner.y());
    code.angle = angle;
    code.size = 1.5;
    code.contentTemplate = codes::numberPlaceholder();
    job.codes = {code};
    return job;
}

// Every sheet of the job through the sheet painter, as the run prints them.
void printPdf(const PrintJob &job, const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF());
    pdf.setResolution(96);
    QPainter painter(&pdf);
    SheetPainter sheets(job);
    sheets.preparePainter(painter);
    for (int sheet = 1; sheet <= job.grid.sheets; ++sheet) {
        if (sheet > 1)
            pdf.newPage();
        sheets.paintSheet(painter, sheet);
    }
}

// The contents zbarimg reads from each object of a page, row by row.
QStringList decodedObjects(const QString &pdfPath, int page, const PrintJob &job)
{
    const QImage image = pdf::renderPage(pdfPath, page, renderDpi);
    const double pixelsPerUnit = renderDpi / 96.0;
    QStringList files;
    for (int row = 0; row < job.grid.down; ++row)
        for (int column = 0; column < job.grid.across; ++column) {
            const QRect cell(qRound(column * job.stepX * pixelsPerUnit),
                             qRound(row * job.stepY * pixelsPerUnit),
                             qRound(job.stepX * pixelsPerUnit), qRound(job.stepY * pixelsPerUnit));
            const QString file = QStringLiteral("cell-%1-%2.png").arg(row).arg(column);
            image.copy(cell).save(file);
            files << file;
        }
    QProcess reader;
    if (job.codes[0].symbology == codes::Symbology::DataMatrix)
        reader.start(QStringLiteral("dmtxread"),
                     QStringList{"--newline", "--stop-after=1"} + files);
    else
        reader.start(QStringLiteral("zbarimg"), QStringList{"--quiet", "--raw"} + files);
    if (!reader.waitForFinished(60000))
        return {};
    // One line per code found, in the order of the files.
    return QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The number printed in each object of a page, row by row, as the PDF's text.
QStringList printedObjects(const QString &pdfPath, int page, const PrintJob &job)
{
    const pdf::Page read = pdf::readPages(pdfPath).value(page);
    const double pointsPerUnit = 72 / 96.0;
    QStringList numbers;
    for (int row = 0; row < job.grid.down; ++row)
        for (int column = 0; column < job.grid.across; ++column) {
            const QRectF cell(column * job.stepX * pointsPerUnit, row * job.stepY * pointsPerUnit,
                              job.stepX * pointsPerUnit, job.stepY * pointsPerUnit);
            QString found;
            for (const pdf::Word &word : read.words)
                if (cell.contains(word.box.center()))
                    found += word.text;
            numbers << found;
        }
    return numbers;
}

} // namespace

class TestCodes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyObjectDecodesToItsNumber_data();
    void everyObjectDecodesToItsNumber();
    void refusedBeforePrinting_data();
    void refusedBeforePrinting();
    void drawnAsRectanglesNotABitmap();
};

void TestCodes::initTestCase()
{
#ifndef Q_OS_WIN
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dmtxread")).isEmpty())
        QFAIL("zbarimg or dmtxread (Debian zbar-tools, dmtx-utils) is not installed: the codes "
              "cannot be read back");
#endif
}

void TestCodes::everyObjectDecodesToItsNumber_data()
{
    QTest::addColumn<codes::Symbology>("symbology");
    QTest::addColumn<int>("angle");
    QTest::addColumn<checkdigit::Method>("checkDigit");
    QTest::addColumn<quint64>("start");

    const struct
    {
        codes::Symbology symbology;
        const char *name;
        checkdigit::Method check;
        quint64 start;
    } kinds[] = {
        {codes::Symbology::Code128, "code128", checkdigit::Method::None, 1001},
        {codes::Symbology::Qr, "qr", checkdigit::Method::Luhn, 1001},
        {codes::Symbology::DataMatrix, "datamatrix", checkdigit::Method::Mod97, 1001},
        // Twelve digits, to which EAN-13 adds its own check digit.
        {codes::Symbology::Ean13, "ean13", checkdigit::Method::None, 400638133390},
    };
    for (const auto &kind : kinds)
        for (const int angle : {0, 90, 180, 270})
            QTest::addRow("%s at %d", kind.name, angle)
                << kind.symbology << angle << kind.check << kind.start;
}

void TestCodes::everyObjectDecodesToItsNumber()
{
    QFETCH(codes::Symbology, symbology);
    QFETCH(int, angle);
    QFETCH(checkdigit::Method, checkDigit);
    QFETCH(quint64, start);
#ifdef Q_OS_WIN
    QSKIP("the readers are Linux programs, which a test under Wine cannot start");
#endif
    WorkDir dir;
    PrintJob job = codeJob(symbology, angle, QSizeF());
    job.start = start;
    job.production.checkDigit = checkDigit;
    QString label;
    formatLabel(job, start, label);
    const codepainter::Shape shape = codepainter::shape(symbology, label, job.codes[0].size);
    QVERIFY2(shape.error.isEmpty(), qPrintable(shape.error));
    job = codeJob(symbology, angle, shape.size / 10);
    job.start = start;
    job.production.checkDigit = checkDigit;
    QCOMPARE(codepainter::refusal(job), QString());

    printPdf(job, dir.file("codes.pdf"));
    QCOMPARE(pdf::pageCount(dir.file("codes.pdf")), job.grid.sheets);
    for (int page = 0; page < job.grid.sheets; ++page) {
        const QStringList printed = printedObjects(dir.file("codes.pdf"), page, job);
        QStringList expected;
        for (int cell = 0; cell < 4; ++cell) {
            // Order 3: cell k of sheet s carries start + k·sheets + (s − 1).
            const quint64 number = start + quint64(cell) * 5 + quint64(page);
            QString text = QString::number(number);
            text += checkdigit::of(checkDigit, text);
            QCOMPARE(printed[cell], text);
            if (symbology == codes::Symbology::Ean13)
                text += checkdigit::of(checkdigit::Method::Ean, text);
            expected << text;
        }
        QCOMPARE(decodedObjects(dir.file("codes.pdf"), page, job), expected);
    }
}

void TestCodes::refusedBeforePrinting_data()
{
    QTest::addColumn<codes::Symbology>("symbology");
    QTest::addColumn<double>("size");
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("refusal"); // its beginning

    QTest::addRow("module below 0,25 mm") << codes::Symbology::Qr << 0.5 << 0.3 << QString()
                                          << "Код 2 (QR): при размере 0,50 см "
                                             "штрих кода «1001» тоньше 0,25 мм";
    QTest::addRow("linear module below 0,25 mm")
        << codes::Symbology::Code128 << 1.2 << 0.3 << QString() << "Код 2 (Code 128): при размере";
    QTest::addRow("runs off its object")
        << codes::Symbology::Qr << 1.5 << 3.0 << QString()
        << "Код 2 (QR) с полями тишины (2,07 × 2,07 см) на своём месте не помещается в объект "
           "4,50 × 4,50 см";
    QTest::addRow("EAN-13 of four digits")
        << codes::Symbology::Ean13 << 1.5 << 0.3 << QString()
        << "Код 2 (EAN-13) не строится из «1001»: EAN-13 кодирует ровно 12 цифр";
    QTest::addRow("Code 128 of Cyrillic text")
        << codes::Symbology::Code128 << 1.5 << 0.3 << QString::fromUtf8("№")
        << QString::fromUtf8("Код 2 (Code 128) не строится из «№1001»");
}

void TestCodes::refusedBeforePrinting()
{
    QFETCH(codes::Symbology, symbology);
    QFETCH(double, size);
    QFETCH(double, offsetX);
    QFETCH(QString, prefix);
    QFETCH(QString, refusal);
    PrintJob job = codeJob(codes::Symbology::Qr, 0, QSizeF());
    job.grid.across = 1; // an object of 1 cm from the page's right edge needs no more
    job.production.prefix = prefix;
    CodeCopy code = job.codes[0];
    code.position = 2;
    code.symbology = symbology;
    code.size = size;
    code.offsetX = units(offsetX);
    job.codes = {code};
    const QString refused = codepainter::refusal(job);
    QVERIFY2(refused.startsWith(refusal), qPrintable(refused));
}

// A code is filled rectangles in the page's content stream: no image.
void TestCodes::drawnAsRectanglesNotABitmap()
{
    WorkDir dir;
    const PrintJob job = codeJob(codes::Symbology::Qr, 0, QSizeF(2.1, 2.1));
    printPdf(job, dir.file("codes.pdf"));
    const QByteArray operators = pdf::drawingOperators(dir.file("codes.pdf"));
    QVERIFY(!operators.contains(" Do"));
    QVERIFY(!operators.contains("BI "));
    QVERIFY(operators.count(" re") + operators.count(" l\n") > 20 * 4 * 5);
    QVERIFY(QFileInfo(dir.file("codes.pdf")).size() < 200 * 1024);
}

QTEST_MAIN(TestCodes)
#include "tst_codes.moc"
