#ifndef RUSSIANCOUNT_H
#define RUSSIANCOUNT_H

#include <QString>
#include <QtGlobal>

// "%1 лист", "%1 листа", "%1 листов": the form of `count` that Russian
// grammar asks for, translated in `context`, with the count written with
// Russian digit groups.
QString russianCount(quint64 count, const char *one, const char *few, const char *many,
                     const char *context);

#endif // RUSSIANCOUNT_H
