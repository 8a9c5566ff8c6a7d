#include "aboutdialog.h"
#include "artnum.h"
#include "version.h"

// Every call builds a fresh box; it is application-modal, so the main dialog
// waits while it is open, and it is deleted once it is closed.
void ArtNum::ShowAbout()
{
    auto *about = new AboutDialog(nullptr);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->setWindowFlags(Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    about->setVersion(QStringLiteral(ARTNUM_VERSION));
    about->setTitle(QStringLiteral("Листомер"));
    about->show();
}
