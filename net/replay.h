// The replay recorder.
#pragma once

#include <cstdint>

void FlushReplayBuffer();
// Adds one record (a game message's type, size and payload) to the buffer.
void WriteReplayRecord(int16_t type, int16_t size, const void* payload);
// An end of turn: its record and the image of the game as the next turn begins.
void RecordEndOfTurn();
// Begins the replay file with a START record and a save-game image.
void NewReplay();
