#ifndef NUMBERSEARCH_H
#define NUMBERSEARCH_H

#include "journal.h"

#include <QVector>

namespace journal {

// A job of the journal that put a number on paper, and the sheet of the job
// (from 1) that carries it.
struct Finding
{
    int entry = 0; // index into the entries searched
    int sheet = 0;
};

// Every job of `entries` that printed `number`, in the journal's order; none
// when it was never printed.
QVector<Finding> findNumber(const QVector<Entry> &entries, quint64 number);

} // namespace journal

#endif // NUMBERSEARCH_H
