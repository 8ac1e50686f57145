// The computer player's turn.
#pragma once

#include <cstdint>

void RunAiTurn(int16_t player);
