// Pieces of art shared by the interface sets and the unit pictures: the
// class, race, power and special emblems, and the painter of the button set.
#pragma once

#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/shape_set.h"

namespace mkdemo {

// An 18 x 18 emblem of a unit class (1 aerial .. 8 thaumer) in `c` on a disc
// of `disc` (by default a darker shade of `c`).
void ClassMark(Canvas& cv, int x, int y, int cls, uint16_t c, uint16_t disc = kKey);
// A size x size emblem of a race (1 Sylhari, 2 Imperial, 3 Vrakkan).
void RaceEmblem(Canvas& cv, int x, int y, int size, int race, bool grey);
// A size x size icon of thaumer power 1..12.
void PowerIcon(Canvas& cv, int x, int y, int size, int power, bool grey);
// A size x size icon of special ability 1..78.
void SpecialIcon(Canvas& cv, int x, int y, int size, int special, bool grey);
// Colour of player 0..3 on plates, flags and banners.
uint16_t PlayerColour(int player);
// The 956 frames of the button set.
void PaintButtonSet(ShapeSet& set);

}  // namespace mkdemo
