// The dialog's side of the numbering journal: the check before a run, the
// job's line after it however it ended, the end of the run told, and the
// next start number offered for the profile.

#include "artnum.h"

#include "checkstate.h"
#include "journal.h"
#include "output.h"
#include "profilesync.h"
#include "repeats.h"
#include "runend.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

namespace {

const char *const journalTitle = "Журнал нумерации...";

} // namespace

QString ArtNum::JournalPath() const
{
    const QString store = profileStore->fileName();
    return journal::fileBeside(store.isEmpty() ? QStringLiteral("profiles.conf") : store);
}

// The stored profile the form was filled from, if any: the journal's line and
// the next number belong to it.
QString ArtNum::ChosenProfile() const
{
    return cmbProfile->currentIndex() >= 0 ? cmbProfile->currentText() : QString();
}

bool ArtNum::CheckJournal(const PrintJob &job)
{
    const QString path = JournalPath();
    // With the print dialog on, the journal is checked once it is closed.
    const QString outputFile = isOn(chkPrintDialog) ? printer.outputFileName() : job.outputFile;
    if (const QString same = journal::sameFileRefusal(path, {profileStore->fileName(), outputFile});
        !same.isEmpty()) {
        ShowPrintError(same);
        return false;
    }
    const journal::Contents contents = journal::readFile(path);
    if (!contents.error.isEmpty()) {
        ShowPrintError(journal::uncheckedText(path, contents.error));
        return false;
    }
    // What the journal says against the job, each a reason to ask first.
    QStringList notes;
    if (!contents.badLines.isEmpty())
        notes << journal::badLinesText(path, contents.badLines);
    const QVector<journal::Repeat> repeats = journal::findRepeats(contents.entries, job);
    if (!repeats.isEmpty())
        notes << journal::repeatText(contents.entries, repeats, job);
    const QVector<journal::SheetRange> reprinted = journal::reprintedSheets(contents.entries, job);
    if (repeats.isEmpty() && journal::isLargeReprint(reprinted, job))
        notes << journal::reprintText(reprinted, job);
    if (notes.isEmpty())
        return true;
    const QString question = repeats.isEmpty() && !journal::isLargeReprint(reprinted, job)
                                 ? tr("Печатать?")
                                 : tr("Печатать их ещё раз?");
    QMessageBox box(QMessageBox::Warning, tr(journalTitle),
                    notes.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") + question,
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Said at once, before how the run ended.
void ArtNum::ShowUnrecorded(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, tr(journalTitle), text, QMessageBox::Ok, this);
    box.exec();
}

// Left open beside the form, not in the way of the next job; with a profile
// chosen it offers the number the next job starts at.
void ArtNum::ShowRunEnd(const PrintJob &job, PrintOutput output, const QString &destination,
                        int sheetsDone, bool cancelled)
{
    if (runEndBox)
        runEndBox->close();
    const QString profile = ChosenProfile();
    QString text;
    if (cancelled) {
        text = journal::stoppedText(job, sheetsDone);
        if (sheetsDone > 0 && outputKind(output).isFile)
            text += QLatin1Char(' ') +
                    tr("Файл «%1» содержит только их; в его заголовке названо всё задание.")
                        .arg(QDir::toNativeSeparators(destination));
    } else {
        text = journal::finishedText(job, destinationText(output, destination));
    }
    auto *box =
        new QMessageBox(QMessageBox::Information, tr("Печать..."), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("runEndBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // A reprint or a test sheet is no place to go on from.
    if (!cancelled && !profile.isEmpty() && !job.outlines && job.firstSheet == 0) {
        const quint64 next =
            journal::lastInJobOrder(journal::printedBy(job, sheetsDone), job.start) +
            job.production.step;
        const QString nextText = numbering::numberText(next, job.fillWidth);
        box->setText(
            text + QStringLiteral("\n\n") +
            tr("Следующий номер — %1. Записать его в профиль «%2»?").arg(nextText, profile));
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        connect(box, &QMessageBox::finished, this, [this, profile, next](int result) {
            if (result == QMessageBox::Yes)
                WriteNextNumber(profile, next);
        });
    }
    runEndBox = box;
    box->show();
}

void ArtNum::WriteNextNumber(const QString &profile, quint64 next)
{
    const char *const title = "Сохранение профиля...";
    if (!ProfileFileWritable(title, tr("Начальный номер профиля «%1» не записан. %2"), profile))
        return;
    // The one key changes; the rest of the profile stays as it was stored.
    const QString number = QString::number(next);
    profileStore->setValue(profile + QStringLiteral("/StartNumber"), number);
    if (!profilefile::syncStore(*profileStore)) {
        QMessageBox::warning(this, tr(title),
                             tr("Начальный номер профиля «%1» не записан в файл %2.")
                                 .arg(profile, QDir::toNativeSeparators(profileStore->fileName())));
        return;
    }
    if (ChosenProfile() == profile)
        txtStartNum->setText(number);
}
