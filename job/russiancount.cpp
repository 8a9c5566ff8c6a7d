/*
 * Chooses a Russian plural form by the count's last digits, then translates it and fills in the
 * count.
 */
#include "russiancount.h"

#include <QCoreApplication>
#include <QLocale>

QString russianCount(quint64 count, const char *one, const char *few, const char *many,
                     const char *context)
{
    const quint64 lastTwo = count % 100;
    const quint64 last = count % 10;
    const char *form = many;
    // So 21 takes one, 22 few, 11 and 12 many.
    if (last == 1 && lastTwo != 11)
        form = one;
    else if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        form = few;
    return QCoreApplication::translate(context, form)
        .arg(QLocale(QLocale::Russian).toString(count));
}
