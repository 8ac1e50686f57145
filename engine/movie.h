// The movie players.
#pragma once

#include <cstdint>

void PlayBinkMovie(const char* path, uint8_t redrawAfter);
