// The settings file "kst.int": the 13-byte record, the player's name with
// its length, and the edge-scroll step.
#include "foundation/settings.h"

#include "engine/audio.h"
#include "foundation/program.h"
#include "foundation/paths.h"
#include "net/multiplayer_setup.h"
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <string>

SettingsRecord gSettings = {};
uint8_t& gMusicOn = gSettings.musicOn;
uint8_t& gSoundOn = gSettings.soundOn;
uint8_t& gSmoothScroll = gSettings.smoothScroll;
uint8_t& gFogOfWar = gSettings.fogOfWar;
uint8_t& gShowMoves = gSettings.showMoves;
uint8_t& gFidgetsOn = gSettings.fidgetsOn;
uint8_t& gCombatAnimations = gSettings.combatAnimations;
uint8_t& gMapAnimations = gSettings.mapAnimations;
uint8_t& gGloryScale = gSettings.gloryScale;

void ResetSettingsGlobals() { gSettings = SettingsRecord{}; }

namespace {

constexpr const char* kSettingsFile = "kst.int";
constexpr int kPlayerNameSize = static_cast<int>(sizeof(gPlayerName));
constexpr uint16_t kMaxVolume = 100;

enum class ReadResult { Whole, Short, Failed };

// A read at the end of the file reads nothing and is no failure; only an
// error of the file counts as one.
ReadResult ReadPart(FILE* file, void* destination, size_t length, size_t* got) {
    *got = std::fread(destination, 1, length, file);
    if (std::ferror(file)) return ReadResult::Failed;
    return *got == length ? ReadResult::Whole : ReadResult::Short;
}

void SetDefaults() {
    gSettings.musicVolume = 80;
    gSettings.soundVolume = 100;
    gMusicOn = 1;
    gSoundOn = 1;
    gFogOfWar = 1;
    gShowMoves = 3;
    gFidgetsOn = 1;
    gCombatAnimations = 1;
    gMapAnimations = 1;
}

// Reads the parts after the record; 0 on a failed read or a name length the
// name buffer cannot take. A file that ends early keeps what lies beyond.
uint8_t ReadNameAndScrollStep(FILE* file) {
    size_t got = 0;
    uint8_t lengthBytes[2] = {};
    ReadResult result = ReadPart(file, lengthBytes, sizeof(lengthBytes), &got);
    if (result == ReadResult::Failed) return 0;
    if (result == ReadResult::Short) return 1;
    const int16_t length = static_cast<int16_t>(lengthBytes[0] | (lengthBytes[1] << 8));
    if (length < 1 || length > kPlayerNameSize) return 0;

    char name[kPlayerNameSize];
    result = ReadPart(file, name, static_cast<size_t>(length), &got);
    if (result == ReadResult::Failed) return 0;
    // A name cut off by the end of the file is not taken.
    if (result == ReadResult::Short) return 1;
    name[length - 1] = '\0';
    std::memcpy(gPlayerName, name, static_cast<size_t>(length));

    uint8_t step = 0;
    result = ReadPart(file, &step, 1, &got);
    if (result == ReadResult::Failed) return 0;
    if (result == ReadResult::Whole) gScrollStep = step;
    return 1;
}

}  // namespace

uint8_t LoadSettingsFile() {
    SetDefaults();
    char path[kPathMax];
    MakeProgramPath(kSettingsFile, path);
    // Read-only: the settings are read also from a folder the player cannot write.
    FILE* file = path[0] ? plat::OpenFile(path, "rb") : nullptr;
    if (!file) return 0;

    uint8_t result = 1;
    size_t got = 0;
    if (ReadPart(file, &gSettings, sizeof(gSettings), &got) == ReadResult::Failed) result = 0;
    if (!ReadNameAndScrollStep(file)) result = 0;
    std::fclose(file);

    if (gSettings.musicVolume > kMaxVolume) gSettings.musicVolume = kMaxVolume;
    if (gSettings.soundVolume > kMaxVolume) gSettings.soundVolume = kMaxVolume;
    SetMusicVolume(gSettings.musicVolume);
    SetSoundVolume(gSettings.soundVolume);
    return result;
}

uint8_t SaveSettingsFile() {
    char path[kPathMax];
    MakeProgramPath(kSettingsFile, path);
    if (!path[0]) return 0;
    // Written beside the old file and put in its place at the end, so a failed
    // write keeps the previous settings.
    const std::string temporary = std::string(path) + ".new";
    FILE* file = CreateFileForWrite(temporary.c_str(), path);
    if (!file) return 0;

    const size_t nameLength = strnlen(gPlayerName, kPlayerNameSize - 1);
    const auto length = static_cast<int16_t>(nameLength + 1);
    const uint8_t lengthBytes[2] = {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    const char nul = '\0';

    uint8_t result = 1;
    if (std::fwrite(&gSettings, sizeof(gSettings), 1, file) != 1) result = 0;
    if (std::fwrite(lengthBytes, sizeof(lengthBytes), 1, file) != 1) result = 0;
    if (nameLength > 0 && std::fwrite(gPlayerName, nameLength, 1, file) != 1) result = 0;
    if (std::fwrite(&nul, 1, 1, file) != 1) result = 0;
    if (std::fwrite(&gScrollStep, 1, 1, file) != 1) result = 0;
    if (std::fclose(file) != 0) result = 0;

    if (result && !plat::MoveFileReplace(temporary.c_str(), path)) result = 0;
    if (!result) plat::DeleteFile(temporary.c_str());
    return result;
}
