// The operator's guide as the build renders it (guide/ in the build folder):
// its HTML and PDF hold every section and show their pictures; F1 in the
// main window and «Справка» in «Тираж…» ask the desktop to open it.

#include "artnum.h"
#include "batchoptions.h"
#include "eventwait.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "userguide.h"
#include "workdir.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <algorithm>

namespace {

// The command lines of artnum-batch in the code blocks of a Markdown file,
// a line continued with «\» joined to the next, by line number. Synopses
// (with «[…]», «|» or placeholders in capitals) are left out: they name
// options, not a job.
QList<QPair<int, QString>> batchCommandLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression placeholder(QStringLiteral("\\b(ИМЯ|ФАЙЛ|NAME|FILE)\\b"));
    QList<QPair<int, QString>> commands;
    bool inCode = false;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("```"))) {
            inCode = !inCode;
            continue;
        }
        if (!inCode || !lines[i].startsWith(QLatin1String("artnum-batch")))
            continue;
        const int first = i;
        QString command = lines[i];
        while (command.endsWith(QLatin1Char('\\')) && i + 1 < lines.size())
            command = command.chopped(1) + QLatin1Char(' ') + lines[++i].trimmed();
        if (command.contains(QLatin1Char('[')) || command.contains(QLatin1Char('|')) ||
            command.contains(placeholder))
            continue;
        commands.append({first + 1, command});
    }
    return commands;
}

const QString guideFolder = QStringLiteral(ARTNUM_BINARY_DIR "/guide");

QList<QUrl> builtGuide()
{
    return {QUrl::fromLocalFile(guideFolder + QStringLiteral("/guide.html"))};
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The PDF's text as a reader sees it, the words of every page in a row.
QString pdfText(const QString &path)
{
    QStringList words;
    for (const pdf::Page &page : pdf::readPages(path))
        for (const pdf::Word &word : page.words)
            words << word.text;
    return words.join(QLatin1Char(' '));
}

// The lines of text of a PDF: its words, by page, with their baselines
// within a point of each other, left to right.
QStringList pdfLines(const QString &path)
{
    QStringList lines;
    for (const pdf::Page &page : pdf::readPages(path)) {
        QList<pdf::Word> words = page.words;
        std::sort(words.begin(), words.end(), [](const pdf::Word &a, const pdf::Word &b) {
            return qRound(a.box.bottom()) != qRound(b.box.bottom())
                       ? a.box.bottom() < b.box.bottom()
                       : a.box.left() < b.box.left();
        });
        QStringList line;
        double baseline = -100;
        for (const pdf::Word &word : words) {
            if (qAbs(word.box.bottom() - baseline) > 1 && !line.isEmpty()) {
                lines << line.join(QLatin1Char(' '));
                line.clear();
            }
            baseline = word.box.bottom();
            line << word.text;
        }
        if (!line.isEmpty())
            lines << line.join(QLatin1Char(' '));
    }
    return lines;
}

QStringList headings(const QString &html)
{
    static const QRegularExpression heading(QStringLiteral("<h[1-3][^>]*>(.*?)</h[1-3]>"));
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QStringList found;
    for (auto match = heading.globalMatch(html); match.hasNext();)
        found << match.next().captured(1).remove(tag).trimmed();
    return found;
}

QStringList pictureNames(const QString &html)
{
    static const QRegularExpression image(QStringLiteral("<img src=\"([^\"]+)\""));
    QStringList found;
    for (auto match = image.globalMatch(html); match.hasNext();)
        found << match.next().captured(1);
    return found;
}

// Sees the URL the program hands to the desktop, for the length of a test.
class SeenUrls
{
public:
    SeenUrls()
        : replaced(userguide::setUrlOpener([this](const QUrl &url) {
              urls << url;
              return true;
          }))
    {
    }
    ~SeenUrls() { userguide::setUrlOpener(replaced); }

    QList<QUrl> urls;

private:
    userguide::UrlOpener replaced;
};

} // namespace

class TestGuide : public QObject
{
    Q_OBJECT

private slots:
    void commandLinesAreTheProgramsOwn_data();
    void commandLinesAreTheProgramsOwn();
    void initTestCase();

    void holdsEverySection_data();
    void holdsEverySection();
    void showsItsPictures();
    void pdfCarriesThePictures();
    void pdfKeepsCodeLinesWhole();
    void pdfFirstPageIsFull();

    void keyF1OpensTheGuide();
    void runSettingsHelpOpensTheGuide();

private:
    QString html;
    QString pdfWords;
};

void TestGuide::initTestCase()
{
    html = readText(guideFolder + QStringLiteral("/guide.html"));
    QVERIFY2(!html.isEmpty(), qPrintable(guideFolder));
    pdfWords = pdfText(guideFolder + QStringLiteral("/guide.pdf"));
    QVERIFY(!pdfWords.isEmpty());
}

// The steps an operator looks up, each a section of its own.
void TestGuide::holdsEverySection_data()
{
    QTest::addColumn<QString>("title");
    for (const char *title :
         {"Первое задание", "Резка стопками и «Тираж…»",
          "Билет целиком: макет, штрихкод, контрольная цифра", "Просмотр перед печатью",
          "Пробный лист и калибровка", "Перепечатка после замятия", "Профили", "Журнал нумерации",
          "Пакетная печать для системы заказов", "Windows"})
        QTest::addRow("%s", title) << QString::fromUtf8(title);
}

void TestGuide::holdsEverySection()
{
    QFETCH(QString, title);
    QVERIFY2(headings(html).contains(title), qPrintable(headings(html).join('\n')));
    QVERIFY2(pdfWords.contains(title), qPrintable(title));
}

// Every picture the page shows lies beside it; the orders and the real
// windows are among them.
void TestGuide::showsItsPictures()
{
    const QStringList pictures = pictureNames(html);
    for (const QString &picture : pictures)
        QVERIFY2(!QImage(guideFolder + QLatin1Char('/') + picture).isNull(), qPrintable(picture));
    for (const char *expected :
         {"order-3.png", "main-dialog.png", "confirm.png", "run-settings.png", "preview.png",
          "calibration.png", "ticket.png"})
        QVERIFY2(pictures.contains(QLatin1String(expected)), qPrintable(pictures.join(' ')));
}

// Qt's PDF writer keeps each distinct picture as one image object.
void TestGuide::pdfCarriesThePictures()
{
    const QByteArray pdf = readBytes(guideFolder + QStringLiteral("/guide.pdf"));
    const QStringList pictures = pictureNames(html);
    const int distinct = QSet<QString>(pictures.begin(), pictures.end()).size();
    QVERIFY(distinct > 0);
    QVERIFY2(pdf.count("/Subtype /Image") >= distinct,
             qPrintable(QString::number(pdf.count("/Subtype /Image"))));
}

void TestGuide::keyF1OpensTheGuide()
{
    WorkDir dir;
    SeenUrls seen;
    ArtNum dialog;
    dialog.show();
    // A key reaches a window's shortcuts only while the window is active.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog, eventWaitMs));
    QTest::keyClick(&dialog, Qt::Key_F1);
    QCOMPARE(seen.urls, builtGuide());
}

void TestGuide::runSettingsHelpOpensTheGuide()
{
    WorkDir dir;
    SeenUrls seen;
    ArtNum dialog;
    ModalAnswerer answerer;
    answerer.then([](QWidget *run) {
        QTest::mouseClick(control<QPushButton>(run, QStringLiteral("btnGuide")), Qt::LeftButton);
        qobject_cast<QDialog *>(run)->reject();
    });
    QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("btnRunSettings")),
                      Qt::LeftButton);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(seen.urls, builtGuide());
}

void TestGuide::commandLinesAreTheProgramsOwn_data()
{
    QTest::addColumn<QString>("command");
    int found = 0;
    for (const char *file : {"docs/guide/guide.md", "README.md"}) {
        const QString path = QStringLiteral(ARTNUM_SOURCE_DIR "/") + QLatin1String(file);
        for (const auto &[line, command] : batchCommandLines(path)) {
            QTest::addRow("%s:%d", file, line) << command;
            ++found;
        }
    }
    QVERIFY2(found > 0, "no command line found");
}

// Every example of artnum-batch in the guide and the README is a command
// line the batch printer takes, and takes as its text says: the sheets, the
// start and the files it names.
void TestGuide::commandLinesAreTheProgramsOwn()
{
    QFETCH(QString, command);
    // Its words as the shell of the text gives them to the program.
#ifdef Q_OS_WIN
    if (command.contains(QLatin1Char('$')))
        QSKIP("a command line for a Unix shell");
    const QStringList arguments = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
#else
    QProcess shell;
    shell.start(QStringLiteral("sh"), {"-c", QStringLiteral("printf '%s\\n' ") + command});
    QVERIFY(shell.waitForFinished(-1));
    const QStringList arguments =
        QString::fromUtf8(shell.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
#endif
    QCommandLineParser parser;
    BatchOptions options;
    QString error;
    QCOMPARE(readCommandLine(parser, arguments, options, error), CommandLineResult::Run);
    QCOMPARE(error, QString());
    const auto value = [&arguments](const char *option) {
        const int at = arguments.indexOf(QLatin1String(option));
        return at >= 0 ? arguments.value(at + 1) : QString();
    };
    if (!value("--sheet-range").isEmpty())
        QCOMPARE(QStringLiteral("%1-%2").arg(options.firstSheet).arg(options.lastSheet),
                 value("--sheet-range"));
    if (!value("--start").isEmpty())
        QCOMPARE(options.startNumber, value("--start"));
    if (!value("--sheets").isEmpty())
        QCOMPARE(QString::number(options.sheets), value("--sheets"));
    if (!value("--pdf").isEmpty())
        QCOMPARE(options.outputName, value("--pdf"));
    if (!value("--printer").isEmpty())
        QCOMPARE(options.outputName, value("--printer"));
    QCOMPARE(options.listJournal, arguments.contains(QStringLiteral("--journal")));
    QCOMPARE(options.journalXlsx, value("--xlsx"));
    QCOMPARE(options.continueNumbering, arguments.contains(QStringLiteral("--continue")));
}

// Every line of the guide's code blocks is one line of its PDF too, as it
// is copied from there.
void TestGuide::pdfKeepsCodeLinesWhole()
{
    const QStringList lines = pdfLines(guideFolder + QStringLiteral("/guide.pdf"));
    QFile markdown(QStringLiteral(ARTNUM_SOURCE_DIR "/docs/guide/guide.md"));
    QVERIFY(markdown.open(QIODevice::ReadOnly));
    QStringList broken;
    bool inCode = false;
    int checked = 0;
    for (const QString &line : QString::fromUtf8(markdown.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) {
            inCode = !inCode;
            continue;
        }
        QString code = line.simplified();
        if (code.endsWith(QLatin1String(" \\")))
            code.chop(2);
        if (!inCode || code.isEmpty())
            continue;
        ++checked;
        if (!std::any_of(lines.begin(), lines.end(),
                         [&code](const QString &shown) { return shown.contains(code); }))
            broken << code;
    }
    QVERIFY(checked > 0);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QStringLiteral("; "))));
}

// The first page is printed down to its foot (its number aside): the first picture does not
// push the text after it to the next page and leave the page half blank.
void TestGuide::pdfFirstPageIsFull()
{
    const QList<pdf::Page> pages = pdf::readPages(guideFolder + QStringLiteral("/guide.pdf"));
    QVERIFY(pages.size() > 1 && !pages[0].words.isEmpty());
    double lowest = 0;
    static const QRegularExpression pageNumber(QStringLiteral("^\\d+$"));
    for (const pdf::Word &word : pages[0].words)
        if (!pageNumber.match(word.text).hasMatch())
            lowest = std::max(lowest, word.box.bottom());
    QVERIFY2(lowest > pages[0].size.height() * 0.75,
             qPrintable(QStringLiteral("the last text of page 1 ends at %1 of %2 pt")
                            .arg(lowest)
                            .arg(pages[0].size.height())));
}

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
