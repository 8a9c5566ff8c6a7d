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

#include "aboutdialog.h"
#include "artnum.h"
#include "desktop.h"
#include "fitcheck.h"
#include "modalanswerer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTextStream>

#include <cstdio>

namespace {

// Most the fixed form allows for text: style margins.
constexpr int slack = 2;

template <typename T> T *control(const QWidget *parent, const char *name)
{
    T *found = parent->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// 250 A4 sheets of 2 × 2 tickets of A6 size, two numbers on each ticket.
void fillRealisticValues(ArtNum &dialog)
{
    control<QLineEdit>(&dialog, "txtStartNum")->setText(QStringLiteral("100001"));
    control<QCheckBox>(&dialog, "chkZeroFill")->setChecked(true);
    control<QSpinBox>(&dialog, "sboxRazr")->setValue(6);
    control<QSpinBox>(&dialog, "sboxNumLists")->setValue(250);
    control<QDoubleSpinBox>(&dialog, "sboxSizeX")->setValue(10.5);
    control<QDoubleSpinBox>(&dialog, "sboxSizeY")->setValue(14.8);
    control<QDoubleSpinBox>(&dialog, "sboxKoeffX")->setValue(37.8);
    control<QDoubleSpinBox>(&dialog, "sboxKoeffY")->setValue(37.8);
    control<QSpinBox>(&dialog, "sboxNumWidth")->setValue(2);
    control<QSpinBox>(&dialog, "sboxNumHeigth")->setValue(2);
    control<QDoubleSpinBox>(&dialog, "sboxX1")->setValue(1.5);
    control<QDoubleSpinBox>(&dialog, "sboxY1")->setValue(1.2);
    control<QCheckBox>(&dialog, "chk2")->setChecked(true);
    control<QDoubleSpinBox>(&dialog, "sboxX2")->setValue(10.0);
    control<QDoubleSpinBox>(&dialog, "sboxY2")->setValue(12.0);
    control<QComboBox>(&dialog, "cmbRot2")->setCurrentIndex(6);
    control<QRadioButton>(&dialog, "rbPdf")->setChecked(true);
}

AboutDialog *openAbout(ArtNum &dialog)
{
    QTest::mouseClick(control<QPushButton>(&dialog, "btnAbout"), Qt::LeftButton);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<AboutDialog *>(window))
            return QTest::qWaitForWindowExposed(box) ? box : nullptr;
    return nullptr;
}

int reportFit(ArtNum &dialog)
{
    QTextStream out(stdout);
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

} // namespace

int main(int argc, char *argv[])
{
    desktop::prepareScaling();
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
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 2;

    const QString command = arguments.value(1);
    if (command == QLatin1String("fit"))
        return reportFit(dialog);
    if (command == QLatin1String("print"))
        return printOnePage(dialog);
    std::fprintf(stderr, "usage: desktopprobe fit [family points] | print\n");
    return 2;
}
