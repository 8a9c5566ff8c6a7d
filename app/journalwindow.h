#ifndef JOURNALWINDOW_H
#define JOURNALWINDOW_H

#include "journal.h"

#include <QDialog>
#include <QVector>

class QComboBox;
class QLabel;
class QTableWidget;

// «Журнал»: the jobs of the numbering journal as a table, of every profile or
// of one; «Найти номер…» tells which jobs printed a number (when, under which
// profile, on which sheet); «Сохранить как таблицу…» writes the jobs shown
// as an .xlsx workbook. The journal file itself is only read.
class JournalWindow : public QDialog
{
    Q_OBJECT

public:
    JournalWindow(const QString &journalPath, QWidget *parent = nullptr);

    // The jobs the table shows now.
    QVector<journal::Entry> shownEntries() const;

private:
    void showEntries();
    void findNumber();
    void saveWorkbook();
    bool listed(const journal::Entry &entry) const;

    QString path;
    journal::Contents contents;
    QComboBox *profiles = nullptr;
    QComboBox *series = nullptr;
    QTableWidget *table = nullptr;
    QLabel *status = nullptr;
};

#endif // JOURNALWINDOW_H
