#ifndef DIALOGFIXTURE_H
#define DIALOGFIXTURE_H

#include "artnum.h"
#include "eventwait.h"
#include "modalanswerer.h"
#include "workdir.h"

#include <QTest>

#include <memory>

// The main dialog shown in a working folder of its own, with the modal
// windows it opens answered: opened in a test's init(), closed in its
// cleanup(), so that every test function starts from a fresh form.
class DialogFixture
{
protected:
    // False when the dialog did not show.
    bool openDialog()
    {
        workDir = std::make_unique<WorkDir>();
        dialog = std::make_unique<ArtNum>();
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get(), eventWaitMs))
            return false;
        answerer = std::make_unique<ModalAnswerer>();
        return true;
    }

    void closeDialog()
    {
        answerer.reset();
        dialog.reset();
        workDir.reset();
    }

    std::unique_ptr<WorkDir> workDir;
    std::unique_ptr<ArtNum> dialog;
    std::unique_ptr<ModalAnswerer> answerer;
};

#endif // DIALOGFIXTURE_H
