// The replay recorder.
#pragma once

void FlushReplayBuffer();
// Begins the replay file with a START record and a save-game image.
void NewReplay();
