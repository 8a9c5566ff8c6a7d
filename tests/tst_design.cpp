// The customer's design under the numbers of a batch run's PDF: read back by
// poppler's pdftotext and renderer, which did not make the file.

#include "batchrun.h"
#include "gridprofile.h"
#include "journal.h"
#include "pdfreader.h"
#include "profileformat.h"
#include "workdir.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QtTest>

#include <algorithm>

namespace {

const QString designWord = QStringLiteral("DESIGN");
// The design: a page of 100 × 50 points, light grey all over, its word
// 10 points in from its top-left corner.
const QSizeF designSize(100, 50);

// The same design as a picture at 288 dots per inch: four pixels a point.
void writePictureDesign(const QString &path)
{
    QImage picture((designSize * 4).toSize(), QImage::Format_RGB32);
    picture.fill(QColor(210, 210, 210));
    picture.setDotsPerMeterX(qRound(288 / 0.0254));
    picture.setDotsPerMeterY(qRound(288 / 0.0254));
    QVERIFY(picture.save(path));
}

void writeDesign(const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(designSize, QPageSize::Point));
    pdf.setPageMargins(QMarginsF());
    QPainter painter(&pdf);
    painter.fillRect(QRectF(QPointF(0, 0), designSize), QColor(210, 210, 210));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    painter.drawText(QPointF(10, 20), designWord);
}

// Three objects of 4 × 2 cm across, two down; 40 units per centimetre on the
// PDF writer's 96 dots per inch: an object is 160 × 80 units, 120 × 60 points.
ProfileSettings profile()
{
    ProfileSettings s = gridProfile();
    s.digits = 3;
    s.positions[0] = {true, 1.5, 1, 0};
    return s;
}
const QSizeF cellPoints(120, 60);

int run(const QStringList &arguments, QString *errors = nullptr)
{
    BatchConsole console;
    console.out = [](const QString &) {};
    QString said;
    console.err = [&said](const QString &text) { said += text; };
    const int code = runBatch(QStringList{QStringLiteral("artnum-batch")} + arguments, console);
    if (errors)
        *errors = said;
    return code;
}

QList<pdf::Word> wordsOf(const pdf::Page &page, const QString &text)
{
    QList<pdf::Word> found;
    for (const pdf::Word &word : page.words)
        if (word.text == text)
            found << word;
    return found;
}

// The words of a page but the design's, with their places, row by row.
QStringList numbersAt(const pdf::Page &page)
{
    QList<pdf::Word> words;
    for (const pdf::Word &word : page.words)
        if (word.text != designWord)
            words << word;
    std::sort(words.begin(), words.end(), [](const pdf::Word &a, const pdf::Word &b) {
        return qRound(a.box.top()) != qRound(b.box.top()) ? a.box.top() < b.box.top()
                                                          : a.box.left() < b.box.left();
    });
    QStringList texts;
    for (const pdf::Word &word : words)
        texts << QStringLiteral("%1 at %2,%3")
                     .arg(word.text)
                     .arg(qRound(word.box.left()))
                     .arg(qRound(word.box.top()));
    return texts;
}

// The ink of the number drawn over the grey design: darker than the design.
bool numberOnTop(const QImage &page, const QRectF &numberBox)
{
    const QRect pixels = QRectF(numberBox.topLeft() * 96 / 72, numberBox.size() * 96 / 72)
                             .toAlignedRect()
                             .intersected(page.rect());
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(page.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

class TestDesign : public QObject
{
    Q_OBJECT

private slots:
    void composedUnderTheNumbers_data();
    void composedUnderTheNumbers();
    void refusedBeforeAnythingIsWritten_data();
    void refusedBeforeAnythingIsWritten();
};

void TestDesign::composedUnderTheNumbers_data()
{
    QTest::addColumn<QString>("placement");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("scale"); // of the design in each place
    QTest::addColumn<bool>("picture"); // a PNG design, else a PDF

    QTest::addRow("one-up at full size") << "object" << QStringList{} << 2 << 1.0 << false;
    QTest::addRow("one-up fitted") << "object-fit" << QStringList{} << 2 << 1.2 << false;
    QTest::addRow("whole sheet") << "sheet" << QStringList{} << 2 << 1.0 << false;
    QTest::addRow("order 3, lifts of 2")
        << "object" << QStringList{"--sheets", "5", "--order", "3", "--stack-sheets", "2"} << 5
        << 1.0 << false;
    QTest::addRow("picture, one-up") << "object" << QStringList{} << 2 << 1.0 << true;
    QTest::addRow("picture, fitted") << "object-fit" << QStringList{} << 2 << 1.2 << true;
    QTest::addRow("sheet range") << "object-fit"
                                 << QStringList{"--sheets", "6", "--sheet-range", "3-4"} << 2 << 1.2
                                 << false;
}

void TestDesign::composedUnderTheNumbers()
{
    QFETCH(QString, placement);
    QFETCH(QStringList, options);
    QFETCH(int, pages);
    QFETCH(double, scale);
    QFETCH(bool, picture);
    WorkDir dir;
    {
        QSettings store(dir.file("profiles.conf"), QSettings::IniFormat);
        profileformat::write(store, QStringLiteral("Job"), profile());
    }
    writeDesign(dir.file("design.pdf"));
    const QString designFile = dir.file(picture ? "design.png" : "design.pdf");
    if (picture)
        writePictureDesign(designFile);
    const QStringList job =
        QStringList{"--profiles", dir.file("profiles.conf"), "--profile", "Job", "--allow-repeat"} +
        options;
    QString errors;
    QCOMPARE(run(job + QStringList{"--pdf", dir.file("numbers.pdf")}, &errors), 0);
    QVERIFY2(run(job + QStringList{"--pdf", dir.file("out.pdf"), "--design", designFile,
                                   "--design-placement", placement},
                 &errors) == 0,
             qPrintable(errors));

    const QRectF inDesign =
        wordsOf(pdf::readPages(dir.file("design.pdf")).value(0), designWord).value(0).box;
    QVERIFY(!inDesign.isEmpty());
    QVector<QPointF> corners; // of the design's places on a sheet
    if (placement == QLatin1String("sheet"))
        corners = {QPointF(0, 0)};
    else
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                corners << QPointF(column * cellPoints.width(), row * cellPoints.height());

    const QList<pdf::Page> read = pdf::readPages(dir.file("out.pdf"));
    const QList<pdf::Page> numbersOnly = pdf::readPages(dir.file("numbers.pdf"));
    QCOMPARE(read.size(), pages);
    // A PDF design stays text where qpdf composes it (not in the Windows build).
#ifdef Q_OS_WIN
    const bool keptAsText = false;
    // The Windows build's poppler reads no JPEG, as which Qt's PDF writer
    // keeps the design's picture: the pages are not rendered, the file's
    // pictures drawn are counted instead, one per place of every page.
    const bool rendersPictures = false;
    QCOMPARE(pdf::drawingOperators(dir.file("out.pdf")).count(" Do"), pages * int(corners.size()));
#else
    const bool keptAsText = !picture;
    const bool rendersPictures = true;
#endif
    for (int page = 0; page < pages; ++page) {
        const QImage rendered = pdf::renderPage(dir.file("out.pdf"), page, 96);
        const auto greyAt = [&rendered](const QPointF &points) {
            return qAbs(qGray(rendered.pixel((points * 96 / 72).toPoint())) - 210) <= 3;
        };
        const QList<pdf::Word> designs = wordsOf(read[page], designWord);
        QCOMPARE(designs.size(), keptAsText ? corners.size() : 0);
        for (const QPointF &corner : corners) {
            // The design's grey inside its place, the paper's white just beyond it.
            QVERIFY(!rendersPictures || greyAt(corner + QPointF(3, 3)));
            QVERIFY(!rendersPictures || greyAt(corner + QPointF(97, 47) * scale));
            if (rendersPictures && scale == 1.0 && placement != QLatin1String("sheet"))
                QVERIFY(!greyAt(corner + QPointF(110, 55)));
            if (!keptAsText)
                continue;
            const QPointF expected = corner + inDesign.topLeft() * scale;
            const bool there = std::any_of(designs.begin(), designs.end(), [&](const pdf::Word &w) {
                return (w.box.topLeft() - expected).manhattanLength() < 1.5;
            });
            QVERIFY2(there, qPrintable(QStringLiteral("page %1: no design at %2, %3")
                                           .arg(page + 1)
                                           .arg(expected.x())
                                           .arg(expected.y())));
        }
        if (rendersPictures && placement == QLatin1String("sheet"))
            QVERIFY(!greyAt(QPointF(110, 55)));
        // The same numbers as the run without a design, drawn over it.
        QCOMPARE(numbersAt(read[page]), numbersAt(numbersOnly[page]));
        QVERIFY(!rendersPictures || numberOnTop(rendered, numbersOnly[page].words.first().box));
    }
#ifdef Q_OS_WIN
    // There the design is a picture at 600 dpi, larger than the vector design
    // itself: kept once, as one picture however many places draw it.
    QFile written(dir.file("out.pdf"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll().count("/Subtype /Image"), 1);
#else
    const qint64 limit =
        QFileInfo(designFile).size() + 2 * QFileInfo(dir.file("numbers.pdf")).size();
    QVERIFY2(QFileInfo(dir.file("out.pdf")).size() <= limit,
             qPrintable(QStringLiteral("%1 bytes, more than %2")
                            .arg(QFileInfo(dir.file("out.pdf")).size())
                            .arg(limit)));
#endif
}

void TestDesign::refusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QByteArray>("content"); // of design.pdf; empty: no such file
    QTest::addColumn<QString>("said");
    QTest::addRow("missing") << QByteArray() << QStringLiteral("не найден");
    QTest::addRow("damaged") << QByteArray("%PDF-1.4\n1 0 obj garbage\n")
                             << QStringLiteral("не читается");
    QTest::addRow("not a picture") << QByteArray("just text\n") << QStringLiteral("не читается");
}

void TestDesign::refusedBeforeAnythingIsWritten()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, said);
    WorkDir dir;
    {
        QSettings store(dir.file("profiles.conf"), QSettings::IniFormat);
        profileformat::write(store, QStringLiteral("Job"), profile());
    }
    if (!content.isEmpty()) {
        QFile file(dir.file("design.pdf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString errors;
    const int code = run({"--profiles", dir.file("profiles.conf"), "--profile", "Job", "--pdf",
                          dir.file("out.pdf"), "--design", dir.file("design.pdf")},
                         &errors);
    QVERIFY(code != 0);
    QVERIFY2(errors.contains(QStringLiteral("Макет")) && errors.contains(said), qPrintable(errors));
    QVERIFY(!QFile::exists(dir.file("out.pdf")));
    // The journal has the job with no sheet printed, or no line at all.
    for (const journal::Entry &entry : journal::readFile(dir.file("journal.csv")).entries)
        QCOMPARE(entry.firstDone, 0);
}

QTEST_MAIN(TestDesign)
#include "tst_design.moc"
