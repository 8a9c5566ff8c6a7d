/*
 * Shows the jobs of a journal file in a table, narrowed by a profile filter and a series filter,
 * and lets the user look up a number or save the listed jobs as a workbook. The file is read once,
 * in the constructor's initializer list, and everything later works from that copy in `contents`.
 * A change of either filter calls showEntries, which rebuilds the table from shownEntries. The
 * search and the export call shownEntries too, so all three agree on which jobs count. The filter
 * state lives in the combo boxes alone, so there is no second copy of it to keep in step.
 */
#include "journalwindow.h"

#include "journalxlsx.h"
#include "numbersearch.h"
#include "output.h"
#include "repeats.h"
#include "returnkey.h"
#include "runend.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace {

// For display only: the filter compares the stored name, where a job without a profile has an
// empty string.
QString profileText(const QString &profile)
{
    return profile.isEmpty() ? JournalWindow::tr("без профиля") : profile;
}

// A firstDone of 0 means that no sheet was finished. With 10 sheets in the grid, firstDone 3 and
// lastDone 7 give «3–7 из 10», and firstDone 0 gives «нет из 10»; a reprint adds its mark to
// either.
QString sheetsText(const journal::Entry &entry)
{
    QString sheets = entry.firstDone > 0
                         ? JournalWindow::tr("%1–%2 из %3")
                               .arg(entry.firstDone)
                               .arg(entry.lastDone)
                               .arg(entry.run.grid.sheets)
                         : JournalWindow::tr("нет из %1").arg(entry.run.grid.sheets);
    if (entry.reprint)
        sheets += JournalWindow::tr(", перепечатка");
    return sheets;
}

QString timeText(const journal::Entry &entry)
{
    // A time that does not parse is shown as the raw text of the entry, so the row still tells
    // something.
    const QDateTime time = entry.time();
    return time.isValid() ? time.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : entry.when;
}

} // namespace

JournalWindow::JournalWindow(const QString &journalPath, QWidget *parent)
    : QDialog(parent), path(journalPath), contents(journal::readFile(journalPath))
{
    keepReturnInFields(this);
    setWindowTitle(tr("Журнал"));
    profiles = new QComboBox(this);
    profiles->setObjectName(QStringLiteral("cmbJournalProfile"));
    // An invalid QVariant stands for "no filter". It must stay distinct from an empty string,
    // which is a valid value and selects the jobs without a profile.
    profiles->addItem(tr("все профили"), QVariant());
    // The set drops repeated names and hands them back sorted, so the list does not depend on the
    // order of the jobs.
    std::set<QString> names;
    for (const journal::Entry &entry : contents.entries)
        names.insert(entry.profile);
    for (const QString &name : names)
        profiles->addItem(profileText(name), name);
    auto *profileLabel = new QLabel(tr("&Профиль:"), this);
    profileLabel->setBuddy(profiles);
    // The series profiles share by name; a job without one is in its
    // profile's own series, which the profile's filter shows.
    series = new QComboBox(this);
    series->setObjectName(QStringLiteral("cmbJournalSeries"));
    series->addItem(tr("все серии"), QVariant());
    std::set<QString> seriesNames;
    for (const journal::Entry &entry : contents.entries)
        if (!entry.series.isEmpty())
            seriesNames.insert(entry.series);
    for (const QString &name : seriesNames)
        series->addItem(name, name);
    auto *seriesLabel = new QLabel(tr("Се&рия:"), this);
    seriesLabel->setBuddy(series);

    table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("tblJournal"));
    table->setColumnCount(6);
    table->setHorizontalHeaderLabels(
        {tr("Дата"), tr("Профиль"), tr("Номера"), tr("Листы"), tr("Куда"), tr("Итог")});
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);

    status = new QLabel(this);
    status->setObjectName(QStringLiteral("labJournalStatus"));
    status->setWordWrap(true);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *find = buttons->addButton(tr("&Найти номер…"), QDialogButtonBox::ActionRole);
    find->setObjectName(QStringLiteral("btnFindNumber"));
    QPushButton *save =
        buttons->addButton(tr("&Сохранить как таблицу…"), QDialogButtonBox::ActionRole);
    save->setObjectName(QStringLiteral("btnSaveWorkbook"));
    QPushButton *close = buttons->addButton(tr("&Закрыть"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnJournalClose"));
    // Buttons in a QDialog are auto-default, so Return in a combo box or the table could otherwise
    // press one of them.
    for (QPushButton *button : {find, save, close})
        button->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, &JournalWindow::findNumber);
    connect(save, &QPushButton::clicked, this, &JournalWindow::saveWorkbook);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after both lists are filled: the first addItem moves the index from -1 to 0 and
    // would call showEntries before the table and the status label exist.
    connect(profiles, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &JournalWindow::showEntries);
    connect(series, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &JournalWindow::showEntries);

    auto *top = new QHBoxLayout;
    top->addWidget(profileLabel);
    top->addWidget(profiles, 1);
    top->addWidget(seriesLabel);
    top->addWidget(series, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addWidget(status);
    layout->addWidget(buttons);
    // The first fill reads both combo boxes and writes to the table and the status label, so it
    // has to follow their creation.
    showEntries();
    resize(900, 500);
}

// Both filters must let the job through, and names are compared exactly, case included. With
// profile "A" and all series chosen, a job of "A" is listed whatever its series is.
bool JournalWindow::listed(const journal::Entry &entry) const
{
    const QVariant profile = profiles->currentData();
    const QVariant named = series->currentData();
    return (!profile.isValid() || entry.profile == profile.toString()) &&
           (!named.isValid() || entry.series == named.toString());
}

// Keeps the order of the journal, so an index into the result is also the row of the table.
QVector<journal::Entry> JournalWindow::shownEntries() const
{
    QVector<journal::Entry> shown;
    for (const journal::Entry &entry : contents.entries)
        if (listed(entry))
            shown << entry;
    return shown;
}

void JournalWindow::showEntries()
{
    const QVector<journal::Entry> shown = shownEntries();
    // Lowering the row count deletes the surplus rows with their items; in the rows that stay,
    // setItem deletes the item it replaces. No clearing is needed first.
    table->setRowCount(shown.size());
    for (int row = 0; row < shown.size(); ++row) {
        const journal::Entry &entry = shown[row];
        // The order must match the header labels set in the constructor, and the count its six
        // columns.
        const QStringList cells = {
            timeText(entry),
            profileText(entry.profile),
            journal::numbersText(entry.printed(), entry.run.step, entry.fillWidth),
            sheetsText(entry),
            placeText(entry.output, entry.destination),
            entry.outcome};
        for (int column = 0; column < cells.size(); ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    // A read error takes the place of the job count; unreadable lines are reported below whichever
    // text was chosen.
    QString text = contents.error.isEmpty() ? tr("Заданий: %1. Файл журнала: %2")
                                                  .arg(shown.size())
                                                  .arg(QDir::toNativeSeparators(path))
                                            : contents.error;
    if (!contents.badLines.isEmpty())
        text += QLatin1Char('\n') + journal::badLinesText(path, contents.badLines);
    status->setText(text);
}

// Which jobs of those shown printed the number typed (its digits: a prefix
// or zeros typed with it do not matter), on which sheet.
void JournalWindow::findNumber()
{
    bool typed = false;
    const QString text = QInputDialog::getText(this, tr("Найти номер"), tr("Номер:"),
                                               QLineEdit::Normal, QString(), &typed);
    // Only a cancel leaves here. OK on an empty field goes on and is refused as not being a
    // number.
    if (!typed)
        return;
    // The text is kept as typed for the message. All its digits are joined: "№ 000 123" becomes
    // "000123" and then 123.
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("\\D")));
    bool isNumber = false;
    // Conversion fails on an empty string and on values above 18446744073709551615, the largest
    // quint64.
    const quint64 number = digits.toULongLong(&isNumber);
    if (!isNumber) {
        QMessageBox::warning(this, tr("Найти номер"), tr("«%1» — не номер.").arg(text));
        return;
    }
    const QVector<journal::Entry> shown = shownEntries();
    QStringList lines;
    // The namespace is spelled out because the member of the same name would hide the function.
    // Each finding holds an index into the list passed in, so `shown` must be the very list
    // searched.
    for (const journal::Finding &found : journal::findNumber(shown, number)) {
        const journal::Entry &entry = shown[found.entry];
        lines << tr("%1, %2, лист %3 — %4")
                     .arg(timeText(entry), profileText(entry.profile))
                     .arg(found.sheet)
                     .arg(placeText(entry.output, entry.destination));
    }
    const QString answer =
        lines.isEmpty()
            ? tr("Номер %1 не печатался.").arg(number)
            : tr("Номер %1 печатался:\n%2").arg(number).arg(lines.join(QLatin1Char('\n')));
    QMessageBox box(QMessageBox::Information, tr("Найти номер"), answer, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("boxFoundNumber"));
    box.exec();
}

void JournalWindow::saveWorkbook()
{
    // The file dialog opens in the journal's own folder with a name already proposed.
    const QString start = QFileInfo(path).dir().filePath(QStringLiteral("journal.xlsx"));
    QString chosen = QFileDialog::getSaveFileName(this, tr("Сохранить журнал как таблицу"), start,
                                                  tr("Таблица Excel (*.xlsx)"));
    if (chosen.isEmpty())
        return;
    if (!chosen.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        chosen += QStringLiteral(".xlsx");
    // Writes the filtered jobs, not the whole journal. An empty string means success; anything
    // else is the text for the error box.
    const QString failure = journal::writeXlsx(chosen, shownEntries());
    if (!failure.isEmpty()) {
        QMessageBox::critical(this, tr("Журнал"), failure);
        return;
    }
    // This stays until the next change of a filter, when showEntries puts the job count back.
    status->setText(tr("Записано: %1").arg(QDir::toNativeSeparators(chosen)));
}
