#ifndef JOURNALTEXT_H
#define JOURNALTEXT_H

#include <QCoreApplication>
#include <QString>

// Shared by the journal's sources: its texts, translated in one context, and
// how many ranges of numbers a message names before it counts the rest.
namespace journal {

constexpr char context[] = "Journal";

inline QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

constexpr int shownRanges = 3;

} // namespace journal

#endif // JOURNALTEXT_H
