#ifndef CUTMARKS_H
#define CUTMARKS_H

#include "printjob.h"

class QPainter;

namespace cutmarks {

// The marks are this long, this far from the grid, and this thick.
constexpr double lengthMm = 5;
constexpr double gapMm = 2;
constexpr double widthPoints = 0.25;

// Short lines on the continuations of the grid's lines outside the grid, in
// the job's colour, as far as the printable area (`job.printable`, or the
// paper) reaches: a grid that fills the paper to one edge has no marks
// there.
void draw(QPainter &painter, const PrintJob &job);

} // namespace cutmarks

#endif // CUTMARKS_H
