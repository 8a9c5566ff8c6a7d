// The preview that "Начать печать?" offers, driven as a user drives it: the
// third button of the question, the preview's toolbar, its Print and its
// closing; its pages read back from the preview's own scene.

#include "artnum.h"
#include "backdrop.h"
#include "eventwait.h"
#include "formdriver.h"
#include "journal.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "printersetup.h"
#include "printresolution.h"
#include "sheetcheck.h"
#include "workdir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Objects of 2.5 × 3.0 cm at 40 units per centimetre (100 × 120 units), 3
// across and 2 down, in DejaVu Sans 14 pt bold, whose digits stand about 14
// units above their baseline:
// - position 1, 0.5 cm in and 0.1 cm down: the first row is cut by the
//   paper's top edge, the second reaches up into the first;
// - position 2, 3.0 cm in: it spills into the next object, or past the grid;
// - position 3, 0.5 cm in and 2.5 cm down: well inside.
// So each sheet has 3 copies cut by the paper and 12 off their object.
PrintJob faultyTickets(int sheets)
{
    PrintJob job;
    job.start = 1;
    job.grid = {3, 2, sheets};
    job.stepX = 100;
    job.stepY = 120;
    job.copies = {{20, 4, 0}, {120, 80, 0}, {20, 100, 0}};
    job.font = numberFont(QStringLiteral("DejaVu Sans"), 14, true, false, false);
    return job;
}

// What a user saw in the preview window.
struct SeenPreview
{
    QString title;
    int pages = -1;
    QString offPaper;
    QString offObject;
    QList<QImage> withOutlines;
    QList<QImage> withoutOutlines;
    bool printPdfBefore = false;
};

QAbstractButton *toolButton(QWidget *window, const char *actionName)
{
    auto *bar = window->findChild<QToolBar *>();
    auto *action = window->findChild<QAction *>(QLatin1String(actionName));
    if (!bar || !action)
        return nullptr;
    return qobject_cast<QAbstractButton *>(bar->widgetForAction(action));
}

// The pages as the preview's scene holds them, each rendered at one pixel
// per printer unit, in the order the preview lays them out.
QList<QImage> previewPages(QWidget *window, const QSize &paper)
{
    QList<QImage> pages;
    auto *view = window->findChild<QGraphicsView *>();
    if (!view || !view->scene())
        return pages;
    QList<QGraphicsItem *> items = view->scene()->items();
    std::sort(items.begin(), items.end(), [](QGraphicsItem *a, QGraphicsItem *b) {
        return a->scenePos().y() != b->scenePos().y() ? a->scenePos().y() < b->scenePos().y()
                                                      : a->scenePos().x() < b->scenePos().x();
    });
    for (QGraphicsItem *item : items) {
        QImage page(paper, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        view->scene()->render(&painter, QRectF(QPointF(), paper),
                              item->mapRectToScene(QRectF(QPointF(), paper)));
        painter.end();
        pages.append(page);
    }
    return pages;
}

QSize paperOf(const PrintJob &job)
{
    QPrinter printer(QPrinter::ScreenResolution);
    setUpPrinterForJob(printer, job);
    return printer.pageLayout().fullRectPixels(printer.resolution()).size();
}

// Points of `ink` with no ink of `other` within one pixel: the screen
// smooths the glyphs' edges, the PDF reader does not.
int strayInk(const QList<QPoint> &ink, const QImage &other)
{
    int stray = 0;
    for (const QPoint &point : ink) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) {
                const QPoint probe = point + QPoint(dx, dy);
                near = other.valid(probe) && qGray(other.pixel(probe)) < 128;
            }
        stray += !near;
    }
    return stray;
}

int pixelsOf(const QImage &page, const QColor &colour, const QRect &area)
{
    int count = 0;
    const QRect inside = area & page.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            count += qAbs(qRed(pixel) - colour.red()) < 40 &&
                     qAbs(qGreen(pixel) - colour.green()) < 40 &&
                     qAbs(qBlue(pixel) - colour.blue()) < 40;
        }
    return count;
}

// Whether the preview's page shows the ink of page `index` of `pdfFile`.
bool sameInk(const QImage &shown, const QString &pdfFile, int index)
{
    // The PDF reader rounds the paper's size up, the preview down.
    const QImage whole = pdf::renderPage(pdfFile, index, printUnitsPerInch);
    if (qAbs(whole.width() - shown.width()) > 1 || qAbs(whole.height() - shown.height()) > 1)
        return false;
    const QImage printed = whole.copy(QRect(QPoint(), shown.size()));
    const QList<QPoint> printedInk = pdf::inkPoints(printed);
    const QList<QPoint> shownInk = pdf::inkPoints(shown);
    // One copy missing or out of place is a hundred points of ink or more.
    const int allowed = printedInk.size() / 200;
    return !printedInk.isEmpty() && strayInk(printedInk, shown) <= allowed &&
           strayInk(shownInk, printed) <= allowed;
}

// The longest run of black along any row (or, with `down`, any column): the
// rulers, not the blue outlines.
int longestInkRun(const QImage &page, bool down)
{
    const int lines = down ? page.width() : page.height();
    const int length = down ? page.height() : page.width();
    int longest = 0;
    for (int line = 0; line < lines; ++line) {
        int run = 0;
        for (int i = 0; i < length; ++i) {
            const QRgb pixel = down ? page.pixel(line, i) : page.pixel(i, line);
            const bool black = qRed(pixel) < 100 && qGreen(pixel) < 100 && qBlue(pixel) < 100;
            run = black ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// A pre-printed form as the operator scans or exports it: a green square of
// one inch in its top-left corner, as a 200 dpi PNG or a 2 × 2 inch PDF.
const QColor formGreen(0, 170, 0);

void writeScannedForm(const QString &path)
{
    QImage scan(400, 400, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter(&scan).fillRect(0, 0, 200, 200, formGreen);
    const int dotsPerMetre = qRound(200 / 0.0254);
    scan.setDotsPerMeterX(dotsPerMetre);
    scan.setDotsPerMeterY(dotsPerMetre);
    QVERIFY(scan.save(path));
}

void writeFormPdf(const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QSizeF(2, 2), QPageSize::Inch));
    pdf.setPageMargins(QMarginsF());
    pdf.setResolution(72);
    QPainter painter(&pdf);
    painter.fillRect(QRect(0, 0, 72, 72), formGreen);
}

// CRC-32 of PNG chunks (ISO 3309), bit by bit: a test writes a few bytes.
quint32 pngCrc(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray pngChunk(const QByteArray &type, const QByteArray &data)
{
    QByteArray chunk;
    QDataStream out(&chunk, QIODevice::WriteOnly);
    out << quint32(data.size());
    chunk += type + data;
    QDataStream crc(&chunk, QIODevice::Append);
    crc << pngCrc(type + data);
    return chunk;
}

// A PNG whose header claims `width` × `height` one-bit pixels, with the
// first rows of white behind it: a few hundred bytes, billions of pixels
// (its data is cut short, which only a decoder that starts would notice).
void writePngBomb(const QString &path, quint32 width, quint32 height)
{
    QByteArray header;
    QDataStream out(&header, QIODevice::WriteOnly);
    out << width << height << quint8(1) << quint8(0) << quint8(0) << quint8(0) << quint8(0);
    const QByteArray row = QByteArray(1, 0) + QByteArray(int((width + 7) / 8), '\xff');
    const QByteArray rows = qCompress(row.repeated(16)).mid(4); // the zlib stream alone
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x89PNG\r\n\x1a\n");
    file.write(pngChunk("IHDR", header) + pngChunk("IDAT", rows) + pngChunk("IEND", {}));
}

// A scan of 6000 × 4000 dots at 600 dpi: 10 × 6⅔ inches.
void writeFineScan(const QString &path)
{
    QImage scan(6000, 4000, QImage::Format_Mono);
    scan.fill(1);
    const int dotsPerMetre = qRound(600 / 0.0254);
    scan.setDotsPerMeterX(dotsPerMetre);
    scan.setDotsPerMeterY(dotsPerMetre);
    QVERIFY(scan.save(path));
}

double inchesWide(const QImage &picture)
{
    return picture.width() / (picture.dotsPerMeterX() * 0.0254);
}

double inchesHigh(const QImage &picture)
{
    return picture.height() / (picture.dotsPerMeterY() * 0.0254);
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsWhatPrints_data();
    void showsWhatPrints();
    void closingReturnsToTheQuestion();
    void reachesEverySheet_data();
    void reachesEverySheet();
    void reprintsTheSheetsAsked_data();
    void reprintsTheSheetsAsked();
    void testSheetWithRulers();
#ifndef Q_OS_WIN // the print dialog is the system's own there
    void testSheetIgnoresThePrintDialogsRange();
#endif
    void sheetTooBigRefusedBeforeThePreview();
    void backdropShownNeverPrinted_data();
    void backdropShownNeverPrinted();
    void backdropPictureBounded();
    void designShownAndPrinted_data();
    void designShownAndPrinted();

private:
    void clickPrint();
    void answerWithPreview();
    void askSheets(QWidget *preview);
    QString printPdf() const
    {
        return workDir->file(QStringLiteral("print.pdf"));
    }

    std::unique_ptr<WorkDir> workDir;
    std::unique_ptr<ArtNum> dialog;
    std::unique_ptr<ModalAnswerer> answerer;
};

void TestPreview::init()
{
    workDir = std::make_unique<WorkDir>();
    dialog = std::make_unique<ArtNum>();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get(), eventWaitMs));
    answerer = std::make_unique<ModalAnswerer>();
}

void TestPreview::cleanup()
{
    answerer.reset();
    dialog.reset();
    workDir.reset();
}

void TestPreview::clickPrint()
{
    QTest::mouseClick(control<QPushButton>(dialog.get(), QStringLiteral("btnPrint")),
                      Qt::LeftButton);
}

// Queues a click on the question's "Просмотр…"; another modal window is
// closed instead.
void TestPreview::answerWithPreview()
{
    answerer->then([](QWidget *modal) {
        for (QAbstractButton *button : modal->findChildren<QAbstractButton *>())
            if (button->text() == QStringLiteral("Просмотр…")) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        qobject_cast<QDialog *>(modal)->done(-1);
    });
}

// «Печать листов …», which opens the window of the sheets to print. Its
// answer comes from the answerer's timer, which does not run again before
// this action returns: the window opens after it.
void TestPreview::askSheets(QWidget *preview)
{
    QTimer::singleShot(0, preview, [preview] {
        QTest::mouseClick(control<QPushButton>(preview, QStringLiteral("btnPreviewPrintShown")),
                          Qt::LeftButton);
    });
}

void TestPreview::showsWhatPrints_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("offPaper");
    QTest::addColumn<QString>("offObject");
    QTest::addRow("7 sheets") << 7 << "Просмотр: листы 1–7 из 7" << 7
                              << "21 номер выходит за край листа"
                              << "84 номера выходят за свой объект";
    QTest::addRow("21 sheets, the first 20 shown")
        << 21 << "Просмотр: листы 1–20 из 21" << 20 << "60 номеров выходят за край листа"
        << "240 номеров выходят за свой объект";
    QTest::addRow("one sheet") << 1 << "Просмотр: лист 1 из 1" << 1
                               << "3 номера выходят за край листа"
                               << "12 номеров выходят за свой объект";
}

// The preview counts the faulty copies of the sheets it shows and marks
// them; with "Контуры" off its pages are those its Print button then prints.
void TestPreview::showsWhatPrints()
{
    QFETCH(int, sheets);
    QFETCH(QString, title);
    QFETCH(int, pages);
    QFETCH(QString, offPaper);
    QFETCH(QString, offObject);
    const PrintJob job = faultyTickets(sheets);
    QVERIFY(fillForm(*dialog, job));
    const QSize paper = paperOf(job);

    SeenPreview seen;
    answerWithPreview();
    answerer->then([&](QWidget *window) {
        seen.title = window->windowTitle();
        if (auto *preview = window->findChild<QPrintPreviewWidget *>())
            seen.pages = preview->pageCount();
        if (auto *label = window->findChild<QLabel *>(QStringLiteral("labOffPaper")))
            seen.offPaper = label->text();
        if (auto *label = window->findChild<QLabel *>(QStringLiteral("labOffObject")))
            seen.offObject = label->text();
        seen.printPdfBefore = QFile::exists(printPdf());
        seen.withOutlines = previewPages(window, paper);
        if (QAbstractButton *outlines = toolButton(window, "actionOutlines"))
            QTest::mouseClick(outlines, Qt::LeftButton);
        seen.withoutOutlines = previewPages(window, paper);
        QTest::mouseClick(control<QPushButton>(window, QStringLiteral("btnPreviewPrint")),
                          Qt::LeftButton);
    });
    clickPrint();

    QCOMPARE(answerer->seen().size(), 2);
    QCOMPARE(answerer->seen()[0].text, QStringLiteral("Начать печать?"));
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.pages, pages);
    QCOMPARE(seen.offPaper, offPaper);
    QCOMPARE(seen.offObject, offObject);
    QVERIFY2(!seen.printPdfBefore, "the preview wrote print.pdf");
    QCOMPARE(seen.withOutlines.size(), pages);
    QCOMPARE(seen.withoutOutlines.size(), pages);

    // The outlines and the marks, on screen only: a line between the
    // columns, frames around the cut copies and none around position 3.
    const QImage &marked = seen.withOutlines.first();
    QVERIFY(pixelsOf(marked, outlineColor, QRect(98, 20, 5, 40)) > 0);
    QVERIFY(pixelsOf(marked, markColor, QRect(10, 0, 60, 10)) > 0);
    QVERIFY(pixelsOf(marked, markColor, QRect(118, 60, 50, 26)) > 0);
    QCOMPARE(pixelsOf(marked, markColor, QRect(10, 82, 60, 22)), 0);
    QCOMPARE(pixelsOf(seen.withoutOutlines.first(), outlineColor, QRect(0, 0, 400, 300)), 0);
    QCOMPARE(pixelsOf(seen.withoutOutlines.first(), markColor, QRect(0, 0, 400, 300)), 0);

    QCOMPARE(pdf::pageCount(printPdf()), sheets);
    for (int page = 0; page < pages; ++page)
        QVERIFY2(sameInk(seen.withoutOutlines[page], printPdf(), page),
                 qPrintable(QString::number(page + 1)));
}

// A job of 60 sheets in lifts of 20, cut-and-stack: the preview goes to any
// sheet (typed, or by its buttons), shows there what that sheet prints, and
// prints just the sheets shown when asked.
// «Пробный лист» prints the first sheet shown, once, with the objects'
// outlines kept inside what the printer can print and two rulers of 10 cm
// at the form's coefficients (40 units per centimetre: 400 units), which it
// prints beside them.
void TestPreview::testSheetWithRulers()
{
    PrintJob job = faultyTickets(30);
    job.grid = {9, 12, 30};
    job.production.sheetCopies = 3;
    QVERIFY(fillForm(*dialog, job));
    answerWithPreview();
    answerer->then([](QWidget *window) {
        auto *field = control<QSpinBox>(window, QStringLiteral("sboxPreviewSheet"));
        field->setValue(7);
        QTest::mouseClick(toolButton(window, "actionTestSheet"), Qt::LeftButton);
    });
    clickPrint();

    const QList<pdf::Page> pages = pdf::readPages(printPdf());
    QCOMPARE(pages.size(), 1);
    // Sheet 7 of 9 × 12 objects starts at 6 · 108 + 1.
    QVERIFY(std::any_of(pages[0].words.begin(), pages[0].words.end(),
                        [](const pdf::Word &word) { return word.text == QStringLiteral("649"); }));
    // The coefficients it was printed with, to read beside the measured rulers.
    QStringList words;
    for (const pdf::Word &word : pages[0].words)
        words << word.text;
    QVERIFY2(words.join(QLatin1Char(' ')).contains(QStringLiteral("Коэффициенты: X 40,0, Y 40,0")),
             qPrintable(words.join(QLatin1Char(' '))));
    const QImage page = pdf::renderPage(printPdf(), 0, printUnitsPerInch);
    QVERIFY2(qAbs(longestInkRun(page, false) - 400) <= 2,
             qPrintable(QString::number(longestInkRun(page, false))));
    QVERIFY2(qAbs(longestInkRun(page, true) - 400) <= 2,
             qPrintable(QString::number(longestInkRun(page, true))));

    QPrinter printer(QPrinter::ScreenResolution);
    setUpPrinterForJob(printer, job);
    const QRect printable = printableArea(printer);
    QVERIFY(printable.left() > 0 && printable.top() > 0);
    QVERIFY(pixelsOf(page, outlineColor, printable) > 0);
    QCOMPARE(pixelsOf(page, outlineColor, QRect(0, 0, page.width(), printable.top() - 1)), 0);
    QCOMPARE(pixelsOf(page, outlineColor, QRect(0, 0, printable.left() - 1, page.height())), 0);
}

#ifndef Q_OS_WIN
// «Пробный лист» with the print dialog on, and «Страницы с 1 по 5» chosen
// there: still the one sheet shown, with its rulers, and nothing recorded.
void TestPreview::testSheetIgnoresThePrintDialogsRange()
{
    PrintJob job = faultyTickets(30);
    job.grid = {9, 12, 30};
    QVERIFY(fillForm(*dialog, job));
    control<QCheckBox>(dialog.get(), QStringLiteral("chkPrintDialog"))->setChecked(true);
    answerWithPreview();
    answerer->then([](QWidget *window) {
        control<QSpinBox>(window, QStringLiteral("sboxPreviewSheet"))->setValue(7);
        QTest::mouseClick(toolButton(window, "actionTestSheet"), Qt::LeftButton);
    });
    const QString chosenFile = workDir->file(QStringLiteral("test.pdf"));
    answerer->then([chosenFile](QWidget *modal) {
        auto *printers = modal->findChild<QComboBox *>(QStringLiteral("printers"));
        printers->setCurrentIndex(printers->count() - 1); // "Print to File (PDF)"
        modal->findChild<QLineEdit *>(QStringLiteral("filename"))->setText(chosenFile);
        modal->findChild<QRadioButton *>(QStringLiteral("printRange"))->setChecked(true);
        modal->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(1);
        modal->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(5);
        qobject_cast<QDialog *>(modal)->accept();
    });
    clickPrint();

    QCOMPARE(answerer->pendingCount(), 0);
    const QList<pdf::Page> pages = pdf::readPages(chosenFile);
    QCOMPARE(pages.size(), 1);
    // Sheet 7 of 9 × 12 objects starts at 6 · 108 + 1.
    QVERIFY(std::any_of(pages[0].words.begin(), pages[0].words.end(),
                        [](const pdf::Word &word) { return word.text == QStringLiteral("649"); }));
    QVERIFY(!QFile::exists(workDir->file(QStringLiteral("journal.csv"))) ||
            journal::readFile(workDir->file(QStringLiteral("journal.csv"))).entries.isEmpty());
}
#endif

void TestPreview::reachesEverySheet_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("first");
    QTest::addRow("first lift, as it opens") << QString() << 1;
    QTest::addRow("typed: the middle lift") << "type 23" << 23;
    QTest::addRow("forward twice: the last lift") << "actionNextSheets" << 41;
    QTest::addRow("to the end") << "actionLastSheets" << 41;
}

void TestPreview::reachesEverySheet()
{
    QFETCH(QString, how);
    QFETCH(int, first);
    PrintJob job = faultyTickets(60);
    job.order = numbering::Order::StackForCutting;
    job.production.stackSheets = 20;
    job.copies = {{20, 100, 0}};
    QVERIFY(fillForm(*dialog, job));
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    const QString whole = workDir->file(QStringLiteral("whole.pdf"));
    QVERIFY(QFile::rename(printPdf(), whole));
    const QSize paper = paperOf(job);

    QString title;
    QList<QImage> shown;
    bool stayedOpen = true;
    answerer->thenPress(QMessageBox::Yes); // the journal: the whole job was printed just now
    answerWithPreview();
    answerer->then([&](QWidget *window) {
        QTest::mouseClick(toolButton(window, "actionOutlines"), Qt::LeftButton); // as printed
        if (how.startsWith(QStringLiteral("type "))) {
            auto *field = control<QSpinBox>(window, QStringLiteral("sboxPreviewSheet"));
            field->selectAll();
            QTest::keyClicks(field, how.mid(5));
            QTest::keyClick(field, Qt::Key_Return); // shows the sheet, prints nothing
            stayedOpen = window->isVisible();
        } else if (!how.isEmpty()) {
            auto *bar = window->findChild<QToolBar *>(QStringLiteral("navigation"));
            auto *action = window->findChild<QAction *>(how);
            for (int times = how == "actionNextSheets" ? 2 : 1; times > 0; --times)
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        }
        title = window->windowTitle();
        shown = previewPages(window, paper);
        askSheets(window);
    });
    answerer->then([](QWidget *range) { // the sheets shown, as offered
        QTest::mouseClick(control<QPushButton>(range, QStringLiteral("btnReprintPrint")),
                          Qt::LeftButton);
    });
    clickPrint();

    QVERIFY2(stayedOpen, "Return in the sheet field closed the preview");
    const int last = qMin(first + 19, 60);
    QCOMPARE(title, QStringLiteral("Просмотр: листы %1–%2 из 60").arg(first).arg(last));
    QCOMPARE(shown.size(), last - first + 1);
    for (int sheet = first; sheet <= last; sheet += 7)
        QVERIFY2(sameInk(shown[sheet - first], whole, sheet - 1),
                 qPrintable(QString::number(sheet)));
    // Printed from there: those sheets alone, as in the whole job.
    QCOMPARE(pdf::pageCount(printPdf()), last - first + 1);
    const QList<pdf::Page> part = pdf::readPages(printPdf());
    const QList<pdf::Page> all = pdf::readPages(whole);
    for (int sheet = first; sheet <= last; ++sheet)
        QCOMPARE(part[sheet - first].words.first().text, all[sheet - 1].words.first().text);
}

void TestPreview::reprintsTheSheetsAsked_data()
{
    QTest::addColumn<QString>("from"); // typed, or kept as offered when empty
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QString>("name"); // of the print job, the PDF's title
    QTest::addRow("as offered: the sheets shown") << ""
                                                  << "" << 1 << 20 << "листы 1–20";
    QTest::addRow("a jam: three sheets") << "17"
                                         << "19" << 17 << 19 << "листы 17–19";
    QTest::addRow("beyond those shown") << "15"
                                        << "45" << 15 << 45 << "листы 15–45";
    QTest::addRow("the last sheet") << "60"
                                    << "60" << 60 << 60 << "лист 60";
    QTest::addRow("from past to: to follows") << "50"
                                              << "" << 50 << 50 << "лист 50";
    QTest::addRow("to before from: from follows") << "10"
                                                  << "5" << 5 << 5 << "лист 5";
}

// Typed as a user types, Return after each field: the sheets asked, numbered
// as in the whole job, and the job named by them as a reprint. Cancelled, the
// window asks nothing and the preview stays.
void TestPreview::reprintsTheSheetsAsked()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QString, name);
    PrintJob job = faultyTickets(60);
    job.copies = {{20, 100, 0}};
    QVERIFY(fillForm(*dialog, job));
    answerer->thenPress(QMessageBox::Yes);
    clickPrint();
    const QString whole = workDir->file(QStringLiteral("whole.pdf"));
    QVERIFY(QFile::rename(printPdf(), whole));

    bool previewStayed = false;
    answerer->thenPress(QMessageBox::Yes); // the journal: the whole job was printed just now
    answerWithPreview();
    answerer->then([this](QWidget *preview) { askSheets(preview); });
    answerer->then([](QWidget *range) { qobject_cast<QDialog *>(range)->reject(); });
    answerer->then([&](QWidget *preview) { // the preview again, not the question
        previewStayed = preview->findChild<QPrintPreviewWidget *>() != nullptr;
        askSheets(preview);
    });
    answerer->then([&](QWidget *range) {
        const auto type = [range](const char *field, const QString &text) {
            if (text.isEmpty())
                return;
            auto *box = control<QSpinBox>(range, QLatin1String(field));
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Return);
        };
        type("sboxReprintFirst", from);
        type("sboxReprintLast", to);
        QTest::mouseClick(control<QPushButton>(range, QStringLiteral("btnReprintPrint")),
                          Qt::LeftButton);
    });
    clickPrint();

    QVERIFY(previewStayed);
    QCOMPARE(answerer->pendingCount(), 0);
    const QList<pdf::Page> part = pdf::readPages(printPdf());
    const QList<pdf::Page> all = pdf::readPages(whole);
    QCOMPARE(part.size(), last - first + 1);
    for (int sheet = first; sheet <= last; ++sheet)
        QCOMPARE(part[sheet - first].words.first().text, all[sheet - 1].words.first().text);
    QVERIFY2(pdf::title(printPdf()).endsWith(name), qPrintable(pdf::title(printPdf())));
}

// Closing the preview (Escape) asks again; No then prints nothing.
void TestPreview::closingReturnsToTheQuestion()
{
    QVERIFY(fillForm(*dialog, faultyTickets(2)));
    answerWithPreview();
    answerer->then([](QWidget *window) { QTest::keyClick(window, Qt::Key_Escape); });
    answerer->thenPress(QMessageBox::No);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 3);
    QCOMPARE(answerer->seen()[1].title, QStringLiteral("Просмотр: листы 1–2 из 2"));
    QCOMPARE(answerer->seen()[2].text, QStringLiteral("Начать печать?"));
    QVERIFY(!QFile::exists(printPdf()));
}

// A sheet one page cannot hold is refused for the preview as for printing,
// and the question comes back.
void TestPreview::sheetTooBigRefusedBeforeThePreview()
{
    PrintJob job = faultyTickets(1);
    job.grid = {3000, 3000, 1};
    job.stepX = 0;
    job.stepY = 0;
    job.copies = {{0, 0, 0}};
    QVERIFY(fillForm(*dialog, job));
    answerWithPreview();
    answerer->thenPress(QMessageBox::Ok);
    answerer->thenPress(QMessageBox::No);
    clickPrint();

    QCOMPARE(answerer->seen().size(), 3);
    QCOMPARE(answerer->seen()[1].title, QStringLiteral("Ошибка..."));
    QVERIFY2(answerer->seen()[1].text.startsWith(QStringLiteral("Копий номеров на одном листе")),
             qPrintable(answerer->seen()[1].text));
    QCOMPARE(answerer->seen()[2].text, QStringLiteral("Начать печать?"));
    QVERIFY(!QFile::exists(printPdf()));
}

// A backdrop's picture is refused from its header when it claims more
// pixels than a form can have, and a fine scan is decoded no finer than the
// preview shows it, at its true size.
void TestPreview::backdropPictureBounded()
{
    const QString bomb = workDir->file(QStringLiteral("bomb.png"));
    writePngBomb(bomb, 50000, 50000);
    const Backdrop refused = loadBackdrop(bomb, 50, 96);
    QVERIFY(refused.picture.isNull());
    QVERIFY2(refused.problem.startsWith(
                 QStringLiteral("Картинка «bomb.png» слишком велика для подложки: 50000 × 50000")),
             qPrintable(refused.problem));

    const QString fine = workDir->file(QStringLiteral("fine.png"));
    writeFineScan(fine);
    const Backdrop shown = loadBackdrop(fine, 50, 96);
    QVERIFY2(shown.problem.isEmpty(), qPrintable(shown.problem));
    QCOMPARE(shown.picture.size(), QSize(960, 640));
    QVERIFY(qAbs(inchesWide(shown.picture) - 10) < 0.01);
    QVERIFY(qAbs(inchesHigh(shown.picture) - 20.0 / 3) < 0.01);
}

void TestPreview::designShownAndPrinted_data()
{
    QTest::addColumn<int>("placementsDown"); // key presses in the list of placements
    QTest::addColumn<bool>("offObject");
    QTest::addRow("on every object, larger than it") << 0 << true;
    QTest::addRow("under the whole sheet") << 2 << false;
}

// The design chosen with «Тираж…» → «Макет…» lies under the numbers in the
// preview at its true size (a 2-inch page, its top-left inch green), takes
// the backdrop's place, and is printed; placed on objects smaller than it,
// the preview says it runs off its object.
void TestPreview::designShownAndPrinted()
{
    QFETCH(int, placementsDown);
    QFETCH(bool, offObject);
    const QString path = workDir->file(QStringLiteral("design.pdf"));
    writeFormPdf(path);
    const QString backdrop = workDir->file(QStringLiteral("backdrop.png"));
    QImage magenta(700, 700, QImage::Format_RGB32);
    magenta.fill(Qt::magenta);
    QVERIFY(magenta.save(backdrop));
    const PrintJob job = faultyTickets(1);
    QVERIFY(fillForm(*dialog, job));
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    answerer->then([&](QWidget *settings) {
        QTimer::singleShot(0, settings, [&, settings] {
            QTest::mouseClick(control<QPushButton>(settings, QStringLiteral("btnBackdrop")),
                              Qt::LeftButton);
            QTest::mouseClick(control<QPushButton>(settings, QStringLiteral("btnDesign")),
                              Qt::LeftButton);
            qobject_cast<QDialog *>(settings)->accept();
        });
    });
    const auto typeFile = [](const QString &file) {
        return [file](QWidget *chooser) {
            auto *files = qobject_cast<QFileDialog *>(chooser);
            QVERIFY(files);
            control<QLineEdit>(files, QStringLiteral("fileNameEdit"))->setText(file);
            static_cast<QDialog *>(files)->accept();
        };
    };
    answerer->then(typeFile(backdrop));
    answerer->then([&](QWidget *design) {
        QCOMPARE(design->objectName(), QStringLiteral("DesignDialog"));
        QTimer::singleShot(0, design, [&, design] {
            QTest::mouseClick(control<QPushButton>(design, QStringLiteral("btnChooseDesign")),
                              Qt::LeftButton);
            auto *where = control<QComboBox>(design, QStringLiteral("cmbDesignPlacement"));
            where->setFocus();
            for (int press = 0; press < placementsDown; ++press)
                QTest::keyClick(where, Qt::Key_Down);
            QTest::keyClick(design, Qt::Key_Return);
        });
    });
    answerer->then(typeFile(path));
    QTest::mouseClick(control<QPushButton>(dialog.get(), QStringLiteral("btnRunSettings")),
                      Qt::LeftButton);
    QCOMPARE(answerer->pendingCount(), 0);

    QList<QImage> shown;
    bool saidOffObject = false;
    answerWithPreview();
    answerer->then([&](QWidget *window) {
        shown = previewPages(window, paperOf(job));
        saidOffObject = window->findChild<QLabel *>(QStringLiteral("labDesignOffObject"));
        QTest::mouseClick(control<QPushButton>(window, QStringLiteral("btnPreviewPrint")),
                          Qt::LeftButton);
    });
    clickPrint();

    QCOMPARE(shown.size(), 1);
    QCOMPARE(saidOffObject, offObject);
    const QRect inside(4, 30, 88, 60); // the design's green inch, below the first numbers
    QVERIFY(pixelsOf(shown[0], formGreen, inside) > inside.width() * inside.height() * 9 / 10);
    // No backdrop (magenta, half seen), not even beyond the design.
    QCOMPARE(pixelsOf(shown[0], QColor(255, 128, 255), QRect(450, 500, 50, 50)), 0);
#ifdef Q_OS_WIN
    // The Windows build keeps the design in its PDF as a picture, a JPEG,
    // which its poppler does not read: the pictures drawn are counted, once
    // per object or once for the sheet.
    QCOMPARE(pdf::drawingOperators(printPdf()).count(" Do"), offObject ? 6 : 1);
#else
    const QImage paper = pdf::renderPage(printPdf(), 0, printUnitsPerInch);
    QVERIFY(pixelsOf(paper, formGreen, inside) > inside.width() * inside.height() * 9 / 10);
    // Under the whole sheet the design is there once, from the paper's corner.
    const QRect secondObject(104, 30, 88, 60);
    QCOMPARE(pixelsOf(paper, formGreen, secondObject) > 0, offObject);
#endif
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"

void TestPreview::backdropShownNeverPrinted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("problem");
    QTest::addRow("a scan") << "form.png" << QString();
    QTest::addRow("a PDF") << "form.pdf" << QString();
    QTest::addRow("a file since removed") << "gone.png"
                                          << "Подложка не найдена";
}

// The form chosen in «Тираж…» lies under the sheets in the preview at its
// true size (one inch is 96 units) and is never printed; a file that has
// gone since is said in the preview, which shows the sheets all the same.
void TestPreview::backdropShownNeverPrinted()
{
    QFETCH(QString, file);
    QFETCH(QString, problem);
    const QString path = workDir->file(file);
    if (file.endsWith(QLatin1String(".pdf")))
        writeFormPdf(path);
    else
        writeScannedForm(path);
    const PrintJob job = faultyTickets(2);
    QVERIFY(fillForm(*dialog, job));
    // The desktop's own file chooser (GTK's, say) is no widget to answer.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);

    // The chooser opens from within the answer to «Тираж…»: its clicks are
    // queued, so that the answerer is free to answer the chooser.
    answerer->then([&](QWidget *settings) {
        QTimer::singleShot(0, settings, [&, settings] {
            QTest::mouseClick(control<QPushButton>(settings, QStringLiteral("btnBackdrop")),
                              Qt::LeftButton);
            control<QSpinBox>(settings, QStringLiteral("sboxBackdropOpacity"))->setValue(100);
            if (!problem.isEmpty())
                QVERIFY(QFile::remove(path));
            qobject_cast<QDialog *>(settings)->accept();
        });
    });
    answerer->then([&](QWidget *chooser) {
        auto *files = qobject_cast<QFileDialog *>(chooser);
        QVERIFY(files);
        // Typed, as a user may: selectFile() waits for the folder to be read.
        control<QLineEdit>(files, QStringLiteral("fileNameEdit"))->setText(path);
        static_cast<QDialog *>(files)->accept(); // QFileDialog's own is protected
    });
    QTest::mouseClick(control<QPushButton>(dialog.get(), QStringLiteral("btnRunSettings")),
                      Qt::LeftButton);
    QCOMPARE(answerer->pendingCount(), 0);

    QList<QImage> shown;
    QString said;
    answerWithPreview();
    answerer->then([&](QWidget *window) {
        QTest::mouseClick(toolButton(window, "actionOutlines"), Qt::LeftButton);
        shown = previewPages(window, paperOf(job));
        if (auto *label = window->findChild<QLabel *>(QStringLiteral("labBackdropProblem")))
            said = label->text();
        QTest::mouseClick(control<QPushButton>(window, QStringLiteral("btnPreviewPrint")),
                          Qt::LeftButton);
    });
    clickPrint();

    QCOMPARE(shown.size(), 2);
    const QRect inside(4, 30, 88, 60); // below the first row's numbers
    const QRect beyond(100, 0, 60, 100);
    for (const QImage &page : shown) {
        QCOMPARE(pixelsOf(page, formGreen, inside) > inside.width() * inside.height() * 9 / 10,
                 problem.isEmpty());
        QCOMPARE(pixelsOf(page, formGreen, beyond), 0);
    }
    QVERIFY2(said.startsWith(problem), qPrintable(said));
    QCOMPARE(said.isEmpty(), problem.isEmpty());
    const QList<pdf::Page> printed = pdf::readPages(printPdf());
    QCOMPARE(printed.size(), 2);
    for (int page = 0; page < 2; ++page) {
        QCOMPARE(printed[page].words.first().text, QString::number(6 * page + 1));
        const QImage paper = pdf::renderPage(printPdf(), page, printUnitsPerInch);
        QCOMPARE(pixelsOf(paper, formGreen, paper.rect()), 0);
    }
}
