#ifndef PAGEMEMORY_H
#define PAGEMEMORY_H

// Qt's PDF writer takes two 10 MB buffers and a fresh zlib state for every
// page it closes and frees them once the page is written. With glibc's
// default thresholds that memory goes back to the system after each page and
// is faulted in again for the next one, which costs more than drawing a page
// of numbers. Called once at start-up by every program that prints, it keeps
// such buffers in the heap for reuse. Elsewhere than glibc it does nothing.
void keepPageBuffersInHeap();

#endif // PAGEMEMORY_H
