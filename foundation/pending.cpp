// Operations of the foundation that later work builds; each does nothing
// until its real definition replaces it here.
#include "foundation/popup_messages.h"
#include "foundation/text_draw.h"
#include "foundation/turn_clock.h"
