// Operations of the battle rules that later work builds; each does nothing
// until its real definition replaces it here.
#include "rules/ai_turn.h"

void RunAiTurn(int16_t) {}
