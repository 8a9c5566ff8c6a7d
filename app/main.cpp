#include "artnum.h"
#include "desktop.h"
#include "pagememory.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    keepPageBuffersInHeap();
    desktop::prepareScaling();
    QApplication app(argc, argv);
    desktop::useDialogFont();
    ArtNum *dialog = new ArtNum;
    dialog->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog->show();
    return app.exec();
}
