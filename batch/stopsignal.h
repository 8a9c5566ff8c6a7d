#ifndef STOPSIGNAL_H
#define STOPSIGNAL_H

// SIGINT and SIGTERM ask the run to stop after the sheet it is printing, so
// that the sheets done still form a complete file.
void catchStopSignals();

// The signal that asked to stop, 0 while none has.
int stopSignal();

#endif // STOPSIGNAL_H
