#include "artnum.h"
#include "desktop.h"
#include "pagememory.h"
#include "qttranslation.h"
#include "stopsignal.h"
#include "workfolder.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The installed program works in the user's «Документы\Листомер», created at
// its first start; the zip's program in the folder it was started in.
void enterInstalledWorkFolder()
{
    const QString folder = workfolder::fromSetting(
        QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QString cause;
    if (folder.isEmpty() || workfolder::enter(folder, &cause))
        return;
    QMessageBox::warning(nullptr, QString::fromUtf8("Листомер"),
                         QString::fromUtf8("Папка %1 не открыта: %2.\nПрофили, журнал и "
                                           "print.pdf будут в папке %3.")
                             .arg(QDir::toNativeSeparators(folder), cause,
                                  QDir::toNativeSeparators(QDir::currentPath())));
}

} // namespace

int main(int argc, char *argv[])
{
    keepPageBuffersInHeap();
    desktop::prepareScaling();
    desktop::prepareFontEngine();
    QApplication app(argc, argv);
    installQtTranslation();
    desktop::useDialogFont();
    enterInstalledWorkFolder();
    ArtNum *dialog = new ArtNum;
    dialog->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog->show();
    // A signal (a closed session, a kill) stops a run after its sheet, which
    // then records its line in the journal; the program ends after that.
    catchStopSignals();
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, [] {
        if (stopSignal() != 0)
            QApplication::quit();
    });
    stopWatch.start(100);
    return app.exec();
}
