// The pictures of the screens between battles: army management, the career
// screen, unit customisation and the path of enlightenment.
#pragma once

#include "tools/mkdemo/shape_set.h"

namespace mkdemo {

// "manage.s16".
void PaintManage(ShapeSet& set);
// The labelled sheet of the statistics tab, the last frame of "stats.s16".
void PaintStatsSheet(ShapeSet& set);

}  // namespace mkdemo
