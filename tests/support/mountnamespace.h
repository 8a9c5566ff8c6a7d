#ifndef MOUNTNAMESPACE_H
#define MOUNTNAMESPACE_H

#include <sched.h>
#include <sys/mount.h>

// Moves the test into a mount namespace of its own, once: what it mounts
// there goes away with the test process, even when the test crashes or is
// killed, and nobody else sees it. Needs the right to mount (root).
// Only the calling thread moves to the new namespace; the tests do their
// file work on the main thread, which is where they are built to run.
inline bool ownMountNamespace()
{
    static const bool own = ::unshare(CLONE_NEWNS) == 0 &&
                            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
}

#endif // MOUNTNAMESPACE_H
