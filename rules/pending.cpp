// Operations of the battle rules that later work builds; each does nothing
// until its real definition replaces it here.
#include "rules/ai_powers.h"

void UseThaumerPowers(int32_t) {}
