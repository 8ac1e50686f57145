// The result panel of an attack: both units' new wounds and casualties,
// shown over the battle screen for two seconds or until a key or a click.
#pragma once

#include <cstdint>

struct ButtonRecord;

// Index 0 the attacker, 1 the defender, of the last real attack.
extern int16_t gResultWounds[2];      // wounds added by the attack (before the morale check)
extern int16_t gResultCasualties[2];  // casualties added by the attack
extern int16_t gResultBadges[2];      // campaign game: race - 1; otherwise the player
// One full-screen button and the end record.
extern ButtonRecord gResultPanelButtons[2];

// Post-draw callback of the panel's button.
void DrawCombatResultPanel(int16_t index);
// Makes the battle screen's button table current again.
void CloseCombatResultPanel();
