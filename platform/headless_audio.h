// Controls of the headless backend's sound output, for tests: formats the
// output refuses (so the game's fallback through its formats can be seen)
// and the format it last opened. The output itself is the silent one, whose
// samples end after their real duration on the virtual clock.
#pragma once

#include "platform/audio.h"

#include <cstdint>

namespace plat::headless {

// The output refuses formats of these bits per sample at this rate (0: at
// every rate), until ResetAudioOutput.
void RefuseAudioFormat(uint32_t rate, uint16_t bits);
// Every format is accepted again and nothing is recorded as opened.
void ResetAudioOutput();
// The format the output was last opened with; all zero before any.
WaveFormat OpenedAudioFormat();

}  // namespace plat::headless
