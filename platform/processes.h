#ifndef PROCESSES_H
#define PROCESSES_H

#include <QtGlobal>

// Whether the process of `id` on this computer still runs. A process the
// system does not let us look at runs, as far as we know.
bool processRunning(qint64 id);

#endif // PROCESSES_H
