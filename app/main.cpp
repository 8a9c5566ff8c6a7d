#include "artnum.h"
#include "desktop.h"
#include "pagememory.h"
#include "qttranslation.h"
#include "stopsignal.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    keepPageBuffersInHeap();
    desktop::prepareScaling();
    desktop::prepareFontEngine();
    QApplication app(argc, argv);
    installQtTranslation();
    desktop::useDialogFont();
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
