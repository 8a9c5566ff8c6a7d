// Starts the program's main dialog the way the program does (scaling, dialog
// font) on whatever display it is given, fills it with realistic values and
// reports on standard output. tst_desktop runs it once per display.
//
//   desktopprobe fit [family points]   texts of the main dialog and the About
//                                      box that do not fit, one per line; with
//                                      a family, that font instead of the
//                                      program's (for measuring candidates)
//   desktopprobe print                 prints one page to print.pdf in the
//                                      working directory through the dialog
//   desktopprobe show [WINDOW]         shows the filled dialog until it is
//                                      closed (docs/make-screenshots), with
//                                      one of its windows open over it:
//                                      confirm, preview, run-settings or
//                                      calibration (docs/guide/make-screenshots)

#include "aboutdialog.h"
#include "artnum.h"
#include "desktop.h"
#include "eventwait.h"
#include "fitcheck.h"
#include "formdriver.h"
#include "modalanswerer.h"
#include "qttranslation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

namespace {

// Most the fixed form allows for text: style margins.
constexpr int slack = 2;

// 250 A4 sheets of 2 × 2 tickets of A6 size, two numbers on each ticket, at
// 37.8 units per centimetre (96 per inch); the font stays the form's own.
void fillRealisticValues(ArtNum &dialog)
{
    PrintJob job = dialog.ReadPrintJob();
    job.start = 100001;
    job.fillWidth = 6;
    job.grid = {2, 2, 250};
    job.stepX = 397;                             // 10.5 cm
    job.stepY = 559;                             // 14.8 cm
    job.copies = {{57, 45, 0}, {378, 454, 270}}; // at 1.5, 1.2 cm and 10.0, 12.0 cm
    job.output = PrintOutput::Pdf;
    job.outputFile = QStringLiteral("print.pdf");
    if (!fillForm(dialog, job, {37.8, 37.8}))
        qFatal("the form cannot hold the realistic values");
}

AboutDialog *openAbout(ArtNum &dialog)
{
    QTest::mouseClick(control<QPushButton>(&dialog, "btnAbout"), Qt::LeftButton);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<AboutDialog *>(window))
            return QTest::qWaitForWindowExposed(box, eventWaitMs) ? box : nullptr;
    return nullptr;
}

int reportFit(ArtNum &dialog)
{
    QTextStream out(stdout);
    out.setCodec("UTF-8"); // not the ANSI code page of Windows
    const QScreen *screen = dialog.screen();
    out << "scale " << dialog.devicePixelRatioF() << " size " << dialog.width() << "x"
        << dialog.height() << " logical-dpi " << screen->logicalDotsPerInch() << "\n";
    for (const fit::Shortfall &shortfall : fit::shortfalls(&dialog, slack))
        out << "short " << fit::describe(shortfall) << "\n";
    AboutDialog *about = openAbout(dialog);
    if (!about) {
        out << "short the About box did not open\n";
        return 0;
    }
    for (const fit::Shortfall &shortfall : fit::shortfalls(about, slack))
        out << "short About box: " << fit::describe(shortfall) << "\n";
    return 0;
}

int printOnePage(ArtNum &dialog)
{
    control<QSpinBox>(&dialog, "sboxNumLists")->setValue(1);
    ModalAnswerer answerer;
    answerer.thenPress(QMessageBox::Yes);
    QTest::mouseClick(control<QPushButton>(&dialog, "btnPrint"), Qt::LeftButton);
    return answerer.pendingCount() == 0 ? 0 : 1;
}

// Clicks a button later, from the event loop, so that a modal window it
// opens does not hold up the caller.
void clickLater(QAbstractButton *button)
{
    QTimer::singleShot(0, button, [button] { QTest::mouseClick(button, Qt::LeftButton); });
}

QAbstractButton *buttonWithText(QWidget *box, const QString &text)
{
    for (QAbstractButton *button : box->findChildren<QAbstractButton *>())
        if (button->text() == text)
            return button;
    qFatal("no button %s", qPrintable(text));
}

// Opens `window` over the filled dialog as a user would and leaves it open.
bool openWindow(ArtNum &dialog, const QString &window, ModalAnswerer &answerer)
{
    if (window == QLatin1String("confirm") || window == QLatin1String("preview")) {
        if (window == QLatin1String("preview"))
            answerer.then([](QWidget *box) {
                clickLater(buttonWithText(box, QString::fromUtf8("Просмотр…")));
            });
        clickLater(control<QPushButton>(&dialog, "btnPrint"));
        return true;
    }
    if (window == QLatin1String("run-settings") || window == QLatin1String("calibration")) {
        control<QComboBox>(&dialog, "cmbOrder")->setCurrentIndex(3); // «по стопкам, для резки»
        answerer.then([window](QWidget *run) {
            control<QSpinBox>(run, "sboxStackSheets")->setValue(50);
            control<QLineEdit>(run, "txtPrefix")->setText(QString::fromUtf8("Серия АА №"));
            if (window == QLatin1String("calibration"))
                clickLater(control<QPushButton>(run, "btnCalibration"));
        });
        if (window == QLatin1String("calibration"))
            answerer.then([](QWidget *calibration) {
                QTest::keyClicks(control<QLineEdit>(calibration, "txtMeasuredX"), "9,6");
                QTest::keyClicks(control<QLineEdit>(calibration, "txtMeasuredY"), "10,2");
            });
        clickLater(control<QPushButton>(&dialog, "btnRunSettings"));
        return true;
    }
    return window.isEmpty();
}

// The size of each window in device pixels, a line each: «size NAME W H».
int reportSizes(ArtNum &dialog)
{
    QTextStream out(stdout);
    out.setCodec("UTF-8");
    const auto report = [&out](const char *name, const QWidget *window) {
        const qreal scale = window->devicePixelRatioF();
        out << "size " << name << " " << qRound(window->frameGeometry().width() * scale) << " "
            << qRound(window->frameGeometry().height() * scale) << "\n";
    };
    // Closes a window and the windows it was opened from.
    const auto close = [](QWidget *window) {
        for (QWidget *open = window; qobject_cast<QDialog *>(open) && open->isModal();
             open = open->parentWidget())
            qobject_cast<QDialog *>(open)->reject();
    };
    report("main", &dialog);
    ModalAnswerer answerer;
    answerer.then([&](QWidget *run) {
        report("run-settings", run);
        close(run);
    });
    for (const char *opened : {"btnCalibration", "btnJournal"}) {
        answerer.then([opened](QWidget *run) {
            clickLater(control<QPushButton>(run, QLatin1String(opened)));
        });
        answerer.then([&, opened](QWidget *window) {
            report(opened == QByteArray("btnJournal") ? "journal" : "calibration", window);
            close(window);
        });
    }
    for (int round = 0; round < 3; ++round)
        QTest::mouseClick(control<QPushButton>(&dialog, "btnRunSettings"), Qt::LeftButton);

    answerer.then([&](QWidget *question) {
        report("confirm", question);
        clickLater(buttonWithText(question, QString::fromUtf8("Просмотр…")));
    });
    answerer.then([&](QWidget *preview) {
        report("preview", preview);
        clickLater(control<QPushButton>(preview, "btnPreviewPrintShown"));
    });
    answerer.then([&](QWidget *range) {
        report("reprint", range);
        close(range);
    });
    answerer.thenPress(QMessageBox::No);
    QTest::mouseClick(control<QPushButton>(&dialog, "btnPrint"), Qt::LeftButton);
    return answerer.pendingCount() == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    desktop::prepareScaling();
    desktop::prepareFontEngine();
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() >= 4)
        QApplication::setFont(QFont(arguments.at(2), arguments.at(3).toInt()));
    else
        desktop::useDialogFont();

    ArtNum dialog;
    dialog.setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    fillRealisticValues(dialog);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog, eventWaitMs))
        return 2;

    const QString command = arguments.value(1);
    if (command == QLatin1String("fit"))
        return reportFit(dialog);
    if (command == QLatin1String("print"))
        return printOnePage(dialog);
    if (command == QLatin1String("sizes")) {
        installQtTranslation();
        return reportSizes(dialog);
    }
    if (command == QLatin1String("show")) {
        installQtTranslation(); // the standard buttons as the program shows them
        ModalAnswerer answerer;
        if (openWindow(dialog, arguments.value(2), answerer))
            return app.exec();
    }
    std::fprintf(stderr,
                 "usage: desktopprobe fit [family points] | print | sizes | show [WINDOW]\n");
    return 2;
}
