// The player's choices kept between runs in "kst.int" in the program folder:
// volumes, switches, the player's name and the map's edge-scroll step. Read
// once at start-up, written by the orderly exit.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct SettingsRecord {
    uint16_t musicVolume;  // percent 0..100
    uint16_t soundVolume;  // percent 0..100
    uint8_t musicOn;
    uint8_t soundOn;
    uint8_t smoothScroll;
    uint8_t fogOfWar;
    uint8_t showMoves;  // bit 0 own moves animated, bit 1 other players'
    uint8_t fidgetsOn;
    uint8_t combatAnimations;
    uint8_t mapAnimations;
    uint8_t gloryScale;  // 0 full, 1 half, 2 quarter
};
#pragma pack(pop)
static_assert(sizeof(SettingsRecord) == 13, "the settings record is 13 bytes");

extern SettingsRecord gSettings;
// The option bytes by the names the rest of the program uses.
extern uint8_t& gMusicOn;
extern uint8_t& gSoundOn;
extern uint8_t& gSmoothScroll;
extern uint8_t& gFogOfWar;
extern uint8_t& gShowMoves;
extern uint8_t& gFidgetsOn;
extern uint8_t& gCombatAnimations;
extern uint8_t& gMapAnimations;
extern uint8_t& gGloryScale;
// Puts the settings record (all zero: the defaults come with LoadSettingsFile) back as the program starts it (tests run
// one after another in one process).
void ResetSettingsGlobals();

// 1 when the whole file was read; 0 when it is missing or a read failed (the
// defaults and what was read before stay).
uint8_t LoadSettingsFile();
// 1 when every part was written.
uint8_t SaveSettingsFile();
