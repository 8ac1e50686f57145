// Sound effects, the looping move sound, music and voice streams, played
// through the platform's sound layer: one output driver, a music sample that
// plays whole files from the mp3s folder, three effect voices and a voice for
// the looping effect. Effects ("%d.wav" in the wavs folder) are read on first
// use into a cache of 100 slots kept in the sound pool. Volumes are set as
// percentages and kept as 0-127. With no driver every playing call does
// nothing. Main thread only.
#pragma once

#include "platform/audio.h"

#include <cstdint>

constexpr int kSfxSlotCount = 100;
constexpr int32_t kSfxPoolSize = 600000;
constexpr int kSfxVoiceCount = 4;  // voices 0-2 for effects, 3 for the looping effect

// A cached sound effect: the whole ".wav" file in the sound pool.
struct SfxSlot {
    uint8_t* data = nullptr;  // the file's bytes in the pool; null when empty
    int32_t id = -1;          // sound id, -1 none
    int32_t score = -1;       // use count for eviction
    int32_t size = -1;        // bytes
};

extern plat::HDIGDRIVER gMilesDriver;  // null when audio did not start
extern plat::HSAMPLE gMusicSample;     // music and voices
extern uint8_t* gMusicBuffer;          // the file the music sample was last given
extern plat::HSAMPLE gSfxVoices[kSfxVoiceCount];
extern plat::HSAMPLE& gLoopVoice;  // voice 3
extern SfxSlot gSfxSlots[kSfxSlotCount];
extern int32_t gMusicVolume;  // last volumes set, 0-127
extern int32_t gSoundVolume;
// 0 idle, 1 title music, 2 game music, 3 or more stopped for good.
extern uint8_t gMusicState;
extern uint8_t gVoicePlaying;  // a voice stream plays through the music channel
// The music files, by track; nothing plays them.
extern const char gMusicFileNames[3][20];

// Start-up: the driver, the music sample, the cache and the voices; false
// when the sound layer cannot start or has no handles.
uint8_t InitAudio();
bool StartMiles();
bool InitVoices();
void ShutdownAudio();

// Plays a ".mp3" or ".wav" file of the mp3s folder on the music sample.
bool PlayMusicStream(const char* fileName);
// Plays a voice file (while sound is on) at the settings' music volume.
void PlayVoice(const char* fileName);
bool MusicIsPlayingYN();
bool MusicIsStoppedYN();
void StopMusic();
void PlayMusicTrack(int32_t track);
void PlayNextMusicTrack();
// Would start the next track once the music has ended; nothing calls it.
void UpdateMusicState();

// Sound effects: true when played, or when sound is off.
bool PlaySFX(int32_t soundId);
bool PlayLoopSFX(int32_t soundId);
// Starts the move sound (gMoveSoundId) again once its voice is done.
void KeepLoopSfxPlaying();
void StopLoopSFX();

// Percent 0-100, set as percent x 127 / 100.
void SetSoundVolume(int32_t percent);
void SetMusicVolume(int32_t percent);

// The effect cache.
int16_t FindSfxSlot(int32_t soundId);
int16_t ChooseSfxSlot();
bool LoadSFX(int32_t soundId, int16_t slot);
// Frees cached sounds, lowest score first, until a sound of `size` bytes fits.
void EvictSfxUntil(int32_t size);
