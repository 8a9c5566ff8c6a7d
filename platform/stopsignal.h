#ifndef STOPSIGNAL_H
#define STOPSIGNAL_H

// SIGINT, SIGTERM, SIGHUP (a closed terminal), SIGQUIT, SIGUSR1, SIGUSR2 and
// SIGALRM ask the run to stop, so that it ends with a complete file and
// removes its temporary one instead of dying with it half written. A signal
// the calling shell set to be ignored (a job started with `&` ignores SIGINT
// and SIGQUIT, nohup ignores SIGHUP) stays ignored. On Windows Ctrl+C
// (SIGINT), Ctrl+Break (SIGBREAK) and closing the console window (SIGTERM)
// ask the same.
void catchStopSignals();

// The signal that asked to stop, 0 while none has.
int stopSignal();

#endif // STOPSIGNAL_H
