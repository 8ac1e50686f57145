// Operations of the battle rules that later work builds; each does nothing
// until its real definition replaces it here.
#include "rules/ai_turn.h"
#include "rules/attack.h"
#include "rules/combatants.h"
#include "rules/hex_capture.h"
#include "rules/maneuvers.h"
#include "rules/specials.h"
#include "rules/thaumer_powers.h"

void RunAiTurn(int16_t) {}

TargetCallback gTargetCallback = nullptr;
int16_t gCastPower = 0;
void CancelPowerTargeting() {}
void ActivateThaumerPowerButtons(UnitRecord*) {}
void EndManeuverTargeting() {}
const ManeuverDef gManeuvers[kManeuverCount] = {};
