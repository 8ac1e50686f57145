// The movie players.
#pragma once

#include <cstdint>

void PlayBinkMovie(const char* path, uint8_t redrawAfter);
// Plays a Smacker movie in mode 25; afterwards the screen is redrawn when asked.
void PlaySmack(const char* path, uint8_t redrawAfter);
