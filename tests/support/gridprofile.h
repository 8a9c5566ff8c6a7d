#ifndef GRIDPROFILE_H
#define GRIDPROFILE_H

#include "profileformat.h"

// The tests' small job as a profile: three objects of 4 × 2 cm across, two
// down, on two sheets; 40 units per centimetre, so an object is 160 × 80
// units; to the PDF file in portrait, 12-point numbers in black, position 1
// on at the object's corner, the first order. Each test sets what it is
// about on top of it.
inline ProfileSettings gridProfile()
{
    ProfileSettings s;
    s.startNumber = QStringLiteral("1");
    s.digits = 2;
    s.sheets = 2;
    s.sizeX = 4;
    s.sizeY = 2;
    s.coefficientX = 40;
    s.coefficientY = 40;
    s.across = 3;
    s.down = 2;
    s.driver = profileformat::pdfDriverCaption();
    s.orientation = profileformat::portraitCaption();
    s.fontSize = 12;
    s.color = Qt::black;
    s.positions[0].enabled = true;
    s.order = 0; // as the dialog saves it
    return s;
}

#endif // GRIDPROFILE_H
