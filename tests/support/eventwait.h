#ifndef EVENTWAIT_H
#define EVENTWAIT_H

// How long a test waits at most for what the window system or the program
// does in answer to it (a window shown or made active, a box closed, a tip
// shown): far beyond what any machine takes, however busy or slowed by a
// sanitizer, so that only a fault runs into it. Every such wait ends as soon
// as the thing has happened.
constexpr int eventWaitMs = 120000;

#endif // EVENTWAIT_H
