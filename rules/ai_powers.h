// The computer player's use of thaumer powers.
#pragma once

#include <cstdint>

// The phase, called by RunAiTurn only.
void UseThaumerPowers(int32_t player);
