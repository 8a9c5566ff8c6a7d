#ifndef JOURNALTEXT_H
#define JOURNALTEXT_H

#include <QCoreApplication>
#include <QString>

// Shared by the journal's sources: its texts, translated in one context.
namespace journal {

constexpr char context[] = "Journal";

inline QString tr(const char *text)
{
    return QCoreApplication::translate(context, text);
}

} // namespace journal

#endif // JOURNALTEXT_H
