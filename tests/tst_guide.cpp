// The operator's guide as the build renders it (guide/ in the build folder):
// its HTML and PDF hold every section and show their pictures; F1 in the
// main window and «Справка» in «Тираж…» ask the desktop to open it.

#include "artnum.h"
#include "eventwait.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "pdfreader.h"
#include "userguide.h"
#include "workdir.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QtTest>

namespace {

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
    void initTestCase();

    void holdsEverySection_data();
    void holdsEverySection();
    void showsItsPictures();
    void pdfCarriesThePictures();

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
          "Билет целиком: штрихкод, контрольная цифра, метки реза", "Просмотр перед печатью",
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

QTEST_MAIN(TestGuide)
#include "tst_guide.moc"
