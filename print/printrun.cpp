#include "artnum.h"

#include <QPainter>

// Placeholder bodies: the print run is built here.
void ArtNum::Print() {}
void ArtNum::SetupPrinter(QPrinter &) {}
void ArtNum::CalcOffsets(QList<int> &, QList<int> &) {}
void ArtNum::DrawNumber(const QString &, QPainter &, int, int, const QList<int> &,
                        const QList<int> &)
{
}
