#include "artnum.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ArtNum *dialog = new ArtNum;
    dialog->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    dialog->show();
    return app.exec();
}
