// The pictures of the screens between battles: army management, the career
// screen, unit customisation and the path of enlightenment.
#pragma once

#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/output.h"
#include "tools/mkdemo/shape_set.h"

namespace mkdemo {

// "manage.s16".
void PaintManage(ShapeSet& set);
// The labelled sheet of the statistics tab, the last frame of "stats.s16".
void PaintStatsSheet(ShapeSet& set);
// The stone walls and bevelled rim of these screens' backgrounds.
void ArmyBackdrop(Canvas& cv, uint16_t base, uint32_t seed);
// The information panel on the right of the screens that show one unit:
// portrait, name, emblems, the tabs' sheet and the buttons below it.
void InfoPanelGround(Canvas& cv);
// The path of enlightenment: its picture ("path.s16") and its animated
// braziers and portal ("pathscrn.s16").
void BuildPathSets(Output& out);

}  // namespace mkdemo
