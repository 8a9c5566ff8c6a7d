#include "artnum.h"
#include "desktop.h"
#include "pagememory.h"
#include "qttranslation.h"

#include <QApplication>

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
    return app.exec();
}
