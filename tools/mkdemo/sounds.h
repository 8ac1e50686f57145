// The demo data's sounds, synthesised and written through the game's own
// wave writer: "wavs\<id>.wav" for every sound id the program plays (the
// button click 1, the fire, move and death sounds of the equipment file's
// unit types, the thaumer powers' sounds 4001-4012), and the music and voice
// files of "mp3s\" as wave files. The move sounds loop without a seam.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo {

// Voice files in "mp3s\" for the campaign's briefings to name.
constexpr int kDemoVoiceCount = 4;
extern const char* const kDemoVoiceFiles[kDemoVoiceCount];

// Writes every sound into the program folder `programFolder` (a Linux path),
// whose equipment file "DemoEqp.eqp" names the unit types' sounds; false
// when that file cannot be read or a sound cannot be written.
bool WriteDemoSounds(const std::string& programFolder);

// Writes samples of -1..1 (clipped beyond) as a 16-bit mono wave file at
// `rate` samples a second through the game's wave writer; the writer's
// result, which a failure also prints.
int32_t WriteMonoWave(const std::string& path, const std::vector<double>& samples, int rate);

}  // namespace mkdemo
