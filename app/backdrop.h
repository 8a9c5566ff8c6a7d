#ifndef BACKDROP_H
#define BACKDROP_H

#include <QImage>
#include <QString>

class QPainter;

// The pre-printed form the operator lays under the numbers in the preview,
// to align them with it: a scan (PNG, JPEG) or the first page of a PDF,
// drawn at its true size from the paper's corner. Never printed.
struct Backdrop
{
    QImage picture; // its dots per metre give its true size; null: none
    double opacity = 0.5;
    QString problem; // why a chosen file shows nothing, for the operator
};

// `path` empty: no backdrop and no problem. A picture is decoded no finer
// than `dotsPerInch`, the preview's, and one of more than 400 million pixels
// is refused unread.
Backdrop loadBackdrop(const QString &path, int opacityPercent, int dotsPerInch);

// Draws under whatever the painter draws next; `dotsPerInch` are the
// painter's device's, whose origin is the paper's corner.
void drawBackdrop(QPainter &painter, const Backdrop &backdrop, int dotsPerInch);

#endif // BACKDROP_H
