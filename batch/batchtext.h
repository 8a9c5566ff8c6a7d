#ifndef BATCHTEXT_H
#define BATCHTEXT_H

#include <QCoreApplication>
#include <QString>

// A text of the batch printer, as the user reads it.
inline QString batchText(const char *source)
{
    return QCoreApplication::translate("artnum-batch", source);
}

#endif // BATCHTEXT_H
