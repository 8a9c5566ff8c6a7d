// The dialog's side of the numbering journal: the check before a run, the
// job's line after it however it ended, the end of the run told, and the
// next start number offered for the profile.

#include "artnum.h"

#include "checkstate.h"
#include "journal.h"
#include "output.h"
#include "printersetup.h"
#include "profilesync.h"
#include "repeats.h"
#include "runend.h"
#include "runsummary.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopedValueRollback>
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

// The job as the repeat check compares it: its series is that of the
// profile its line is recorded under.
PrintJob ArtNum::InItsSeries(const PrintJob &job) const
{
    PrintJob checked = job;
    checked.profileName = ChosenProfile();
    return checked;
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
    const PrintJob inItsSeries = InItsSeries(job);
    const QVector<journal::Repeat> repeats = journal::findRepeats(contents.entries, inItsSeries);
    acceptedRepeats.clear();
    if (!repeats.isEmpty())
        notes << journal::repeatText(contents.entries, repeats, job);
    const QVector<journal::SheetRange> reprinted =
        journal::reprintedSheets(contents.entries, inItsSeries);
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
    if (box.exec() != QMessageBox::Yes)
        return false;
    acceptedRepeats = journal::repeatedNumbers(repeats, job.production.step);
    return true;
}

QString ArtNum::RecheckJournal(const journal::Contents &contents, const PrintJob &job) const
{
    const QVector<journal::Repeat> repeats =
        journal::findRepeats(contents.entries, InItsSeries(job));
    if (journal::coveredBy(journal::repeatedNumbers(repeats, job.production.step), acceptedRepeats))
        return QString();
    return tr("Пока задание готовилось к печати, другое задание напечатало его номера:") +
           QLatin1Char('\n') + journal::repeatText(contents.entries, repeats, job) +
           QStringLiteral("\n\n") +
           tr("Ничего не напечатано. Нажмите «Печать» ещё раз, чтобы решить заново.");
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
    // A reprint or a test sheet is no place to go on from; a job and its
    // continuations are.
    const bool wholeJob = job.firstSheet == 0 || job.continuation;
    if (!profile.isEmpty() && !job.outlines && wholeJob) {
        if (!cancelled)
            OfferNextNumber(box, job, profile);
        else if (sheetsDone > 0 && sheetsDone < printedSheetCount(job))
            OfferToFinish(box, job, sheetsDone);
    }
    runEndBox = box;
    box->show();
}

// The job is done, a continuation finishing it too: the next job starts
// after its highest number.
void ArtNum::OfferNextNumber(QMessageBox *box, const PrintJob &job, const QString &profile)
{
    // After the whole job's last number in its own order (a continuation is
    // part of it): a job that ran past the largest number to 0 goes on after
    // the number it ended with.
    const quint64 next =
        journal::lastInJobOrder(journal::printedNumbers(numberRun(job), 1, job.grid.sheets),
                                job.start) +
        job.production.step;
    const QString nextText = numbering::numberText(next, job.fillWidth);
    box->setText(box->text() + QStringLiteral("\n\n") +
                 tr("Следующий номер — %1. Записать его в профиль «%2»?").arg(nextText, profile));
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    connect(box, &QMessageBox::finished, this, [this, profile, next](int result) {
        if (result == QMessageBox::Yes)
            WriteNextNumber(profile, next);
    });
}

// A stopped job is finished, not skipped: its remaining sheets, numbered as
// in the whole job. The run printed its sheets from one end of its range.
void ArtNum::OfferToFinish(QMessageBox *box, const PrintJob &job, int sheetsDone)
{
    PrintJob rest = job;
    rest.continuation = true;
    rest.firstSheet = firstPrintedSheet(job);
    rest.lastSheet = lastPrintedSheet(job);
    if (job.production.reverseSheets)
        rest.lastSheet -= sheetsDone;
    else
        rest.firstSheet += sheetsDone;
    box->setText(box->text() + QStringLiteral("\n\n") +
                 tr("Допечатать задание: листы %1–%2 из %3 (номера %4)?")
                     .arg(rest.firstSheet)
                     .arg(rest.lastSheet)
                     .arg(job.grid.sheets)
                     .arg(printedRangeText(rest)));
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Nothing prints on a Return the operator did not mean.
    box->setDefaultButton(QMessageBox::No);
    connect(box, &QMessageBox::finished, this, [this, rest](int result) {
        // Once the box is gone: the run's own end box replaces it.
        if (result == QMessageBox::Yes)
            QMetaObject::invokeMethod(
                this, [this, rest] { FinishJob(rest); }, Qt::QueuedConnection);
    });
}

// The rest of a stopped job, to where the job went.
void ArtNum::FinishJob(PrintJob rest)
{
    if (printRunning)
        return;
    const QScopedValueRollback<bool> running(printRunning, true);
    if (!CheckJournal(rest))
        return;
    if (isOn(chkPrintDialog))
        printer.setDocName(printJobName(rest));
    else
        setUpPrinterForJob(printer, rest);
    RunJob(rest);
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
