#include "artnum.h"
#include "dialogfixture.h"
#include "formdriver.h"
#include "journal.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "printresolution.h"
#include "progresswatch.h"
#include "workdir.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QtMath>

#include <limits>
#include <memory>

// The form gets 40 device units per centimetre both ways, so an object of
// 2.5 × 3.0 cm is 100 × 120 units and an offset of 0.5 cm is 20.
namespace {

// One object of 2.5 × 3.0 cm, number 1, one copy 0.5 cm across and 1.0 cm
// down, in the form's first font at 14 pt bold (the form starts with bold on).
PrintJob smallJob()
{
    PrintJob job;
    job.start = 1;
    job.stepX = 100;
    job.stepY = 120;
    job.copies = {{20, 40, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 14, true, false, false);
    return job;
}

// One number as a reader of the PDF finds it: its text and where its
// baseline begins, in device units.
struct Placed
{
    QString text;
    int x;
    int y;
};

// Each page as rows of space-separated numbers, from the top row down.
using Pages = QList<QStringList>;

} // namespace

Q_DECLARE_METATYPE(PrintJob)
Q_DECLARE_METATYPE(Pages)

class TestPrintRun : public QObject, private DialogFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void numbersAndPlaces_data();
    void numbersAndPlaces();
    void twoPositionsPerObject();
    void objectsBeyondThePaperLeftOut();
    void sheetTooBigForOnePage_data();
    void sheetTooBigForOnePage();
    void largestSheetUnderTheBoundPrints();
    void rotationAboutAnchor_data();
    void rotationAboutAnchor();
    void landscapePage();
    void redNumbers();
    void offsetCheck_data();
    void offsetCheck();
    void noToConfirmationWritesNothing();
    void badStartNumber_data();
    void badStartNumber();
    void cancelStopsBeforeTheShownSheet();
    void unwritableOutput();
#ifndef Q_OS_WIN
    // On Windows the print dialog is the system's own, not a Qt window that
    // the modal answerer could fill in and press.
    void printDialogLeavesFormUnapplied_data();
    void printDialogLeavesFormUnapplied();
    void printDialogRangeIsTheSheets_data();
    void printDialogRangeIsTheSheets();
    void backwardsRangeIsRefused();
#endif

private:
    template <typename T> T *control(const char *name) const
    {
        return ::control<T>(dialog.get(), QLatin1String(name));
    }
    void setUp(const PrintJob &job, FormScale scale = FormScale());
    void clickPrint();
    void clickPrintAndExpectErrorAfterYes();
    QString printPdf() const
    {
        return workDir->file(QStringLiteral("print.pdf"));
    }
    void writeEarlierPrintPdf();
    QByteArray printPdfContent() const;
    double resolution() const;
    QList<QList<Placed>> readNumbers(const QString &path, const QFont &font) const;
};

void TestPrintRun::init()
{
    QVERIFY(openDialog());
}

void TestPrintRun::cleanup()
{
    closeDialog();
}

void TestPrintRun::setUp(const PrintJob &job, FormScale scale)
{
    QVERIFY(fillForm(*dialog, job, scale));
}

// A print.pdf from an earlier job, which a refused job must leave alone.
void TestPrintRun::writeEarlierPrintPdf()
{
    QFile earlier(printPdf());
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier job");
}

QByteArray TestPrintRun::printPdfContent() const
{
    QFile file(printPdf());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestPrintRun::clickPrint()
{
    QTest::mouseClick(control<QPushButton>("btnPrint"), Qt::LeftButton);
}

// Answers Yes to the confirmation and closes the box that comes next, which
// must be the one critical error box of the run, with no progress dialog
// standing behind it.
void TestPrintRun::clickPrintAndExpectErrorAfterYes()
{
    answerer->thenPress(QMessageBox::Yes);
    bool progressBehindBox = true;
    answerer->then([this, &progressBehindBox](QWidget *modal) {
        progressBehindBox = dialog->findChild<QProgressDialog *>() != nullptr;
        qobject_cast<QDialog *>(modal)->reject();
    });
    clickPrint();

    QCOMPARE(answerer->seen().size(), 2);
    QVERIFY(!progressBehindBox);
    const SeenModal &box = answerer->seen().last();
    QCOMPARE(box.title, QStringLiteral("Ошибка..."));
    QCOMPARE(box.icon, QMessageBox::Critical);
}

double TestPrintRun::resolution() const
{
    return printUnitsPerInch;
}

// The numbers of each page with their baselines, for text printed unrotated.
QList<QList<Placed>> TestPrintRun::readNumbers(const QString &path, const QFont &font) const
{
    QPrinter probe(QPrinter::ScreenResolution);
    usePrintResolution(probe);
    const double unitsPerPoint = probe.resolution() / 72.0;
    const double ascent = QFontMetricsF(font, &probe).ascent();
    QList<QList<Placed>> numbers;
    for (const pdf::Page &page : pdf::readPages(path)) {
        QList<Placed> placed;
        for (const pdf::Word &word : page.words)
            placed.append({word.text, qRound(word.box.left() * unitsPerPoint),
                           qRound(word.box.top() * unitsPerPoint + ascent)});
        numbers.append(placed);
    }
    return numbers;
}

// Takes the number `text` placed at (x, y), give or take one device unit,
// out of `found`.
static bool takeNumber(QList<Placed> &found, const QString &text, int x, int y)
{
    for (int i = 0; i < found.size(); ++i) {
        if (found[i].text == text && qAbs(found[i].x - x) <= 1 && qAbs(found[i].y - y) <= 1) {
            found.removeAt(i);
            return true;
        }
    }
    return false;
}

void TestPrintRun::numbersAndPlaces_data()
{
    using numbering::Order;
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<Pages>("expected");

    PrintJob job = smallJob();
    job.grid = {3, 2, 2};
    QTest::addRow("across then down") << job << Pages{{"1 2 3", "4 5 6"}, {"7 8 9", "10 11 12"}};
    job.order = Order::DownThenAcross;
    QTest::addRow("down then across") << job << Pages{{"1 3 5", "2 4 6"}, {"7 9 11", "8 10 12"}};
    job.order = Order::DownThroughStack;
    job.grid = {2, 3, 2};
    QTest::addRow("down through the stack")
        << job << Pages{{"1 7", "2 8", "3 9"}, {"4 10", "5 11", "6 12"}};

    PrintJob single = smallJob();
    single.grid.sheets = 3;
    for (Order order : {Order::AcrossThenDown, Order::DownThenAcross, Order::DownThroughStack}) {
        single.order = order;
        QTest::addRow("one object, three sheets, order %d", int(order))
            << single << Pages{{"1"}, {"2"}, {"3"}};
    }
    QTest::addRow("one sheet") << smallJob() << Pages{{"1"}};

    PrintJob filled = smallJob();
    filled.start = 98;
    filled.grid.across = 3;
    filled.fillWidth = 3;
    QTest::addRow("zero fill") << filled << Pages{{"098 099 100"}};

    PrintJob wrap = smallJob();
    wrap.start = std::numeric_limits<quint64>::max();
    wrap.grid.across = 2;
    wrap.stepX = 600; // 15 cm: room for twenty digits
    QTest::addRow("wrap to zero") << wrap << Pages{{"18446744073709551615 0"}};
}

void TestPrintRun::numbersAndPlaces()
{
    QFETCH(PrintJob, job);
    QFETCH(Pages, expected);
    setUp(job);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    QList<QList<Placed>> found = readNumbers(printPdf(), job.font);
    QCOMPARE(found.size(), expected.size());
    const int stepX = job.stepX;
    const int stepY = job.stepY;
    for (int page = 0; page < expected.size(); ++page) {
        for (int row = 0; row < expected[page].size(); ++row) {
            const QStringList numbers = expected[page][row].split(QLatin1Char(' '));
            for (int column = 0; column < numbers.size(); ++column)
                QVERIFY2(
                    takeNumber(found[page], numbers[column], column * stepX + 20, row * stepY + 40),
                    qPrintable(QStringLiteral("page %1: %2 not at row %3, column %4")
                                   .arg(page + 1)
                                   .arg(numbers[column])
                                   .arg(row + 1)
                                   .arg(column + 1)));
        }
        QVERIFY2(found[page].isEmpty(), "a number that was not asked for");
    }
}

// Position 2 lies outside its object (3.0 cm in an object 2.5 cm wide): only
// position 1 is checked against the object size.
void TestPrintRun::twoPositionsPerObject()
{
    PrintJob job = smallJob();
    job.grid.across = 2;
    job.copies = {{20, 40, 0}, {120, 80, 0}};
    setUp(job);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    QList<QList<Placed>> found = readNumbers(printPdf(), job.font);
    QCOMPARE(found.size(), 1);
    QVERIFY(takeNumber(found[0], "1", 20, 40));
    QVERIFY(takeNumber(found[0], "1", 120, 80));
    QVERIFY(takeNumber(found[0], "2", 120, 40));
    QVERIFY(takeNumber(found[0], "2", 220, 80));
    QVERIFY(found[0].isEmpty());
}

// The form allows rows of 9999 objects of 99 cm at 999 units per centimetre:
// only the first column reaches the paper, the others are left out, and the
// numbering still counts them.
void TestPrintRun::objectsBeyondThePaperLeftOut()
{
    PrintJob job = smallJob();
    job.grid = {341, 1, 2};
    job.stepX = 98901;           // 99 cm × 999
    job.copies = {{500, 40, 0}}; // 0.5 cm × 999, half up
    setUp(job, {999.0, 40.0});
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    const QList<QList<Placed>> found = readNumbers(printPdf(), job.font);
    QCOMPARE(found.size(), 2);
    QCOMPARE(found[0].size(), 1);
    QCOMPARE(found[1].size(), 1);
    QList<Placed> first = found[0];
    QList<Placed> second = found[1];
    QVERIFY(takeNumber(first, "1", 500, 40));
    QVERIFY(takeNumber(second, "342", 500, 40));
    // Not merely off the page: not written at all.
    const QByteArray operators = pdf::drawingOperators(printPdf());
    QCOMPARE(operators.count(" Tj"), 4); // "1" and "342", a glyph each
    QVERIFY(!operators.contains(" " + QByteArray::number(98901 + 500) + " "));
}

// Objects of size 0 stacked on one spot: every copy lands on the paper.
// Positions after the first sit a tenth of a centimetre apart, 0.5 cm down.
static PrintJob stackedJob(int across, int down, int positions, int digits)
{
    PrintJob job = smallJob();
    job.grid = {across, down, 1};
    job.stepX = 0;
    job.stepY = 0;
    job.fillWidth = digits;
    job.copies = {{0, 0, 0}};
    for (int i = 1; i < positions; ++i)
        job.copies.append({4 * i, 20, 0});
    return job;
}

void TestPrintRun::sheetTooBigForOnePage_data()
{
    QTest::addColumn<PrintJob>("job");
    QTest::addColumn<quint64>("copies");
    QTest::addRow("3000 × 3000 objects of size 0")
        << stackedJob(3000, 3000, 1, 0) << quint64(9000000);
    QTest::addRow("the largest grid of size 0, two positions")
        << stackedJob(9999, 9999, 2, 0) << quint64(199960002);
    QTest::addRow("12 positions of 99 digits") << stackedJob(200, 200, 12, 99) << quint64(480000);
    QTest::addRow("one row past the largest that fits")
        << stackedJob(138, 229, 12, 99) << quint64(379224);
}

// Refused with the number of copies before anything is opened: no progress,
// and an earlier print.pdf stays as it was.
void TestPrintRun::sheetTooBigForOnePage()
{
    QFETCH(PrintJob, job);
    QFETCH(quint64, copies);
    writeEarlierPrintPdf();
    setUp(job);
    clickPrintAndExpectErrorAfterYes();
    if (QTest::currentTestFailed())
        return;
    const SeenModal &box = answerer->seen().last();
    QCOMPARE(box.buttons, QStringList{"OK"});
    QCOMPARE(box.text, QStringLiteral("Копий номеров на одном листе: %1. Это больше, чем "
                                      "вмещает одна страница. Ничего не напечатано.")
                           .arg(QLocale(QLocale::Russian).toString(copies)));
    QCOMPARE(printPdfContent(), QByteArray("earlier job"));
}

// 137 × 229 objects with 12 copies of a 99-digit number each, all on the
// paper: the most that stays under the bound, printed whole on one page.
void TestPrintRun::largestSheetUnderTheBoundPrints()
{
    setUp(stackedJob(137, 229, 12, 99));
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 1);
    QCOMPARE(pdf::pageCount(printPdf()), 1);
    QVERIFY(QFileInfo(printPdf()).size() > 1000000);
}

void TestPrintRun::rotationAboutAnchor_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addRow("90") << 90;
    QTest::addRow("45") << 45;
}

// The page is rendered at the printer's resolution, one pixel per device
// unit; all ink must lie on the band that starts at the anchor and runs at
// the angle counter-clockwise, between the font's descent and ascent, and
// must reach from one end of the number to the other.
void TestPrintRun::rotationAboutAnchor()
{
    QFETCH(int, degrees);
    PrintJob job = smallJob();
    job.start = 12345;
    job.stepX = 400; // 10 cm
    job.stepY = 400;
    job.copies = {{200, 200, degrees}};
    setUp(job);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    const QList<QPoint> ink = pdf::inkPoints(pdf::renderPage(printPdf(), 0, resolution()));
    QVERIFY(!ink.isEmpty());
    const QPointF anchor(200, 200);
    const double angle = qDegreesToRadians(double(degrees));
    const QPointF along(qCos(angle), -qSin(angle)); // y grows downwards on the page
    const QPointF up(-qSin(angle), -qCos(angle));
    QPrinter probe(QPrinter::ScreenResolution);
    usePrintResolution(probe);
    const QFontMetricsF metrics(job.font, &probe);
    const double length = metrics.horizontalAdvance(QStringLiteral("12345"));
    const double tolerance = 2.0;
    double nearest = length;
    double farthest = 0.0;
    for (const QPoint &point : ink) {
        const QPointF d = QPointF(point) + QPointF(0.5, 0.5) - anchor;
        const double a = QPointF::dotProduct(d, along);
        const double u = QPointF::dotProduct(d, up);
        QVERIFY2(a > -tolerance && a < length + tolerance && u > -metrics.descent() - tolerance &&
                     u < metrics.ascent() + tolerance,
                 qPrintable(QStringLiteral("ink at %1,%2").arg(point.x()).arg(point.y())));
        nearest = qMin(nearest, a);
        farthest = qMax(farthest, a);
    }
    QVERIFY(nearest < 0.1 * length);
    QVERIFY(farthest > 0.9 * length);
}

void TestPrintRun::landscapePage()
{
    PrintJob job = smallJob();
    job.orientation = QPageLayout::Landscape;
    setUp(job);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    const QList<pdf::Page> pages = pdf::readPages(printPdf());
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages[0].size.width() > pages[0].size.height(), "portrait page");
}

void TestPrintRun::redNumbers()
{
    setUp(smallJob());
    answerer->then([](QWidget *modal) {
        if (auto *colours = qobject_cast<QColorDialog *>(modal)) {
            colours->setCurrentColor(Qt::red);
            colours->accept();
        }
    });
    QTest::mouseClick(control<QPushButton>("btnFontColor"), Qt::LeftButton);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    const QImage page = pdf::renderPage(printPdf(), 0, resolution());
    const QList<QPoint> ink = pdf::inkPoints(page);
    QVERIFY(!ink.isEmpty());
    for (const QPoint &point : ink)
        QCOMPARE(QColor(page.pixel(point)), QColor(Qt::red));
}

void TestPrintRun::offsetCheck_data()
{
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<bool>("printed");
    // The object is 2.5 × 3.0 cm, 100 × 120 units; a tenth of a centimetre is 4.
    QTest::addRow("equal to the object") << 100 << 120 << true;
    QTest::addRow("a tenth wider") << 104 << 0 << false;
    QTest::addRow("a tenth taller") << 0 << 124 << false;
}

void TestPrintRun::offsetCheck()
{
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    QFETCH(bool, printed);
    PrintJob job = smallJob();
    job.copies = {{offsetX, offsetY, 0}};
    setUp(job);
    answerer->thenPress(printed ? QMessageBox::Yes : QMessageBox::Ok);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 1);
    const SeenModal &box = answerer->seen().first();
    if (printed) {
        QCOMPARE(box.text, QStringLiteral("Начать печать?"));
        QCOMPARE(pdf::pageCount(printPdf()), 1);
    } else {
        QCOMPARE(box.title, QStringLiteral("Ошибка..."));
        QCOMPARE(box.text, QStringLiteral("Смещение в объекте больше самого объекта!"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QStringList{"OK"});
        QVERIFY(!QFile::exists(printPdf()));
    }
}

void TestPrintRun::noToConfirmationWritesNothing()
{
    setUp(smallJob());
    answerer->thenPress(QMessageBox::No);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 1);
    const SeenModal &box = answerer->seen().first();
    QCOMPARE(box.title, QStringLiteral("Печать..."));
    QCOMPARE(box.text, QStringLiteral("Начать печать?"));
    // Below the question, what Yes would print and where.
    QCOMPARE(box.informativeText,
             QStringLiteral("1 лист · 1 номер: 1 · в файл «%1»")
                 .arg(QDir::toNativeSeparators(QFileInfo(printPdf()).absoluteFilePath())));
    QCOMPARE(box.defaultStandardButton, QMessageBox::Yes);
    QCOMPARE(box.buttons.size(), 3);
    QVERIFY(box.buttons.contains(QStringLiteral("Просмотр…")));
    QVERIFY(!QFile::exists(printPdf()));
}

void TestPrintRun::badStartNumber_data()
{
    QTest::addColumn<QString>("start");
    QTest::addRow("empty") << QString();
    QTest::addRow("a letter") << QStringLiteral("12a");
    QTest::addRow("one above the largest") << QStringLiteral("18446744073709551616");
}

// Refused before the confirmation: no job is begun, so an earlier print.pdf
// survives and no blank sheet comes out of a printer.
void TestPrintRun::badStartNumber()
{
    QFETCH(QString, start);
    writeEarlierPrintPdf();
    setUp(smallJob());
    control<QLineEdit>("txtStartNum")->setText(start);
    answerer->thenPress(QMessageBox::Ok);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 1);
    const SeenModal &box = answerer->seen().first();
    QCOMPARE(box.title, QStringLiteral("Ошибка..."));
    QCOMPARE(box.text, QStringLiteral("Начальный номер содержит недопустимые символы!"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(printPdfContent(), QByteArray("earlier job"));
}

// A cancel pressed while the progress shows sheet N stops the run before
// that sheet: print.pdf holds sheets 1 to N - 1, the last of them whole.
void TestPrintRun::cancelStopsBeforeTheShownSheet()
{
    PrintJob job = smallJob();
    job.grid.sheets = 9999; // long enough that the run lets events through more than once
    setUp(job);
    answerer->thenPress(QMessageBox::Yes);
    const ProgressWatch watch(dialog.get(), 3, cancelRun());
    clickPrint();

    const int shown = watch.shown();
    QVERIFY2(shown >= 3 && shown < job.grid.sheets, qPrintable(QString::number(shown)));
    const QList<QList<Placed>> found = readNumbers(printPdf(), job.font);
    QCOMPARE(found.size(), shown - 1);
    QCOMPARE(found.last().size(), 1);
    QCOMPARE(found.last()[0].text, QString::number(shown - 1));
    QVERIFY(!dialog->findChild<QProgressDialog *>());
}

// A directory where the file should be: the error names the file, and the
// run leaves no progress dialog behind.
void TestPrintRun::unwritableOutput()
{
    QVERIFY(QDir(workDir->path()).mkdir(QStringLiteral("print.pdf")));
    setUp(smallJob());
    clickPrintAndExpectErrorAfterYes();
    if (QTest::currentTestFailed())
        return;
    const SeenModal &box = answerer->seen().last();
    QVERIFY2(box.text.contains(QStringLiteral("«print.pdf»")), qPrintable(box.text));
    QVERIFY(!dialog->findChild<QProgressDialog *>());
    QVERIFY(QFileInfo(printPdf()).isDir());
}

#ifndef Q_OS_WIN
void TestPrintRun::printDialogLeavesFormUnapplied_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addRow("accepted") << true;
    QTest::addRow("cancelled") << false;
}

// The form asks for a landscape print.pdf, but with the print dialog on only
// the dialog decides: its file, its (portrait) page.
void TestPrintRun::printDialogLeavesFormUnapplied()
{
    QFETCH(bool, accepted);
    PrintJob job = smallJob();
    job.orientation = QPageLayout::Landscape;
    setUp(job);
    control<QCheckBox>("chkPrintDialog")->setChecked(true);
    const QString chosenFile = workDir->file(QStringLiteral("chosen.pdf"));
    answerer->thenPress(QMessageBox::Yes);
    answerer->then([accepted, chosenFile](QWidget *modal) {
        auto *printers = modal->findChild<QComboBox *>(QStringLiteral("printers"));
        auto *fileName = modal->findChild<QLineEdit *>(QStringLiteral("filename"));
        if (!accepted || !printers || !fileName) {
            qobject_cast<QDialog *>(modal)->reject();
            return;
        }
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        fileName->setText(chosenFile);
        qobject_cast<QDialog *>(modal)->accept();
    });
    clickPrint();

    QCOMPARE(answerer->seen().size(), 2);
    QCOMPARE(answerer->seen()[1].className, QStringLiteral("QPrintDialog"));
    QVERIFY(!QFile::exists(printPdf()));
    if (!accepted) {
        QVERIFY(!QFile::exists(chosenFile));
        return;
    }
    const QList<pdf::Page> pages = pdf::readPages(chosenFile);
    QCOMPARE(pages.size(), 1);
    QVERIFY2(pages[0].size.width() < pages[0].size.height(), "the form's landscape was applied");
    QList<QList<Placed>> found = readNumbers(chosenFile, job.font);
    QVERIFY2(takeNumber(found[0], "1", 20, 40), "not counted from the corner of the paper");
}

void TestPrintRun::printDialogRangeIsTheSheets_data()
{
    QTest::addColumn<PrintJob>("job");
    PrintJob job = smallJob();
    job.grid = {3, 2, 5};
    for (const numbering::OrderDefinition &order : numbering::orders()) {
        job.order = order.order;
        QTest::addRow("order %d", int(order.order)) << job;
    }
    job.production.stackSheets = 2;
    job.production.step = 3;
    job.production.sheetCopies = 2;
    job.production.reverseSheets = true;
    QTest::addRow("lifts, step, sets, the last sheet first") << job;
}

// A reprint after a jam through the print dialog: "Страницы с 2 по 4" prints
// sheets 2 to 4 of the job, each as in the whole job, and nothing else.
void TestPrintRun::printDialogRangeIsTheSheets()
{
    QFETCH(PrintJob, job);
    setUp(job);
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    const QList<pdf::Page> whole = pdf::readPages(printPdf());
    QCOMPARE(whole.size(), pageCount(job));

    control<QCheckBox>("chkPrintDialog")->setChecked(true);
    const QString chosenFile = workDir->file(QStringLiteral("reprint.pdf"));
    answerer->thenPress(QMessageBox::Yes);
    answerer->then([chosenFile](QWidget *modal) {
        auto *printers = modal->findChild<QComboBox *>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        modal->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(chosenFile);
        modal->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
        modal->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(2);
        modal->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(4);
        qobject_cast<QDialog *>(modal)->accept();
    });
    // Three sheets of five again: asked about, as a repeat is.
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 4);
    QVERIFY2(answerer->seen()[3].text.contains(
                 QStringLiteral("Листы 2–4 задания (3 листа из 5) уже печатались")),
             qPrintable(answerer->seen()[3].text));
    const QList<pdf::Page> reprint = pdf::readPages(chosenFile);
    PrintJob sheets = job;
    sheets.firstSheet = 2;
    sheets.lastSheet = 4;
    QCOMPARE(reprint.size(), pageCount(sheets));
    for (int page = 1; page <= reprint.size(); ++page) {
        const int sheet = sheetOfPage(sheets, page);
        // The first page of that sheet in the whole job.
        int wholePage = 1;
        while (sheetOfPage(job, wholePage) != sheet)
            ++wholePage;
        const pdf::Page &found = reprint[page - 1];
        const pdf::Page &expected = whole[wholePage - 1];
        QCOMPARE(found.words.size(), expected.words.size());
        for (int w = 0; w < found.words.size(); ++w) {
            QCOMPARE(found.words[w].text, expected.words[w].text);
            QCOMPARE(found.words[w].box, expected.words[w].box);
        }
    }
}

// «Страницы с 4 по 2», typed: refused with a message, nothing printed (Qt's
// dialog alone would print sheet 4).
void TestPrintRun::backwardsRangeIsRefused()
{
    PrintJob job = smallJob();
    job.grid = {3, 2, 5};
    setUp(job);
    control<QCheckBox>("chkPrintDialog")->setChecked(true);
    const QString chosenFile = workDir->file(QStringLiteral("backwards.pdf"));
    answerer->thenPress(QMessageBox::Yes);
    answerer->then([chosenFile](QWidget *modal) {
        auto *printers = modal->findChild<QComboBox *>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        modal->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(chosenFile);
        modal->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
        for (const auto &[name, typed] : {std::pair("from", "4"), std::pair("to", "2")}) {
            auto *box = modal->findChild<QSpinBox *>(QString::fromLatin1(name));
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(typed));
            QTest::keyClick(box, Qt::Key_Tab);
        }
        qobject_cast<QDialog *>(modal)->accept();
    });
    answerer->thenPress(QMessageBox::Ok);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 3);
    QCOMPARE(answerer->seen()[2].text,
             QStringLiteral("Страницы с 4 по 2: первая страница больше последней. Укажите листы "
                            "по порядку. Ничего не напечатано."));
    QVERIFY(!QFile::exists(chosenFile));
    QVERIFY(journal::readFile(workDir->file(QStringLiteral("journal.csv"))).entries.isEmpty());
}
#endif

QTEST_MAIN(TestPrintRun)
#include "tst_printrun.moc"
