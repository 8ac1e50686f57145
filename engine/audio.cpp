// Audio over the platform's sound layer: start-up through the output formats,
// the music and voice stream, the sound-effect cache in the sound pool with
// its scores and eviction, the effect voices and the looping move sound.
#include "engine/audio.h"

#include "engine/riff_wave.h"
#include "engine/sound_pool.h"
#include "foundation/debug.h"
#include "foundation/paths.h"
#include "foundation/settings.h"
#include "world/animation.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

plat::HDIGDRIVER gMilesDriver = nullptr;
plat::HSAMPLE gMusicSample = nullptr;
uint8_t* gMusicBuffer = nullptr;
plat::HSAMPLE gSfxVoices[kSfxVoiceCount] = {};
// Another name for the last effect voice. PlaySFX stops its search one short of the end, so
// ordinary effects never take this voice.
plat::HSAMPLE& gLoopVoice = gSfxVoices[3];
SfxSlot gSfxSlots[kSfxSlotCount];
int32_t gMusicVolume = 0;
int32_t gSoundVolume = 0;
uint8_t gMusicState = 0;
// PlayVoice sets this; while it is set, UpdateMusicState starts no track.
uint8_t gVoicePlaying = 0;
const char gMusicFileNames[3][20] = {"title.wav", "battle.wav", "victory.wav"};

namespace {

// Passed to the sound layer as they stand; their meaning is the layer's own.
constexpr uint32_t kPreferenceNumber = 34;
constexpr int32_t kPreferenceValue = 100;
constexpr int32_t kMusicSampleType = 3;
constexpr uint32_t kMusicSampleFlags = 1;

// A sound enters the cache with 100, gains 10 for each hit and loses 1 at each lookup of another
// sound, so 100 such lookups bring an unused one down to 0.
constexpr int32_t kNewSoundScore = 100;
constexpr int32_t kHitScore = 10;

constexpr uint32_t kOutputRates[] = {44100, 22050, 11025};
constexpr uint16_t kOutputBits[] = {16, 8};

// Multiplies first, because percent / 100 in whole numbers would be 0 for everything below 100. 50
// percent gives 63 and 100 percent gives 127.
int32_t PercentToVolume(int32_t percent) { return percent * 127 / 100; }

bool IsReady(int32_t status) {
    return status == plat::SMP_FREE || status == plat::SMP_DONE || status == plat::SMP_STOPPED;
}

// Only forgets the block and does not free it: the caller must return it to the pool first, or
// release the whole pool.
void EmptySlot(SfxSlot* slot) {
    slot->data = nullptr;
    slot->id = -1;
    slot->score = -1;
    slot->size = -1;
}

// The sound layer decodes wave files with this module's RIFF WAVE reader.
bool ReadWaveImage(const uint8_t* image, size_t size, plat::WaveFormat* format, std::vector<uint8_t>* samples,
                   std::string* error) {
    uint32_t dataSize = 0;
    WaveFormatEx* record = nullptr;
    uint8_t* data = nullptr;
    const int32_t result = LoadWaveImage(image, size, &dataSize, &record, &data);
    if (result != WAVE_OK) {
        *error = WaveResultText(result);
        return false;
    }
    static_assert(sizeof(plat::WaveFormat) + 2 == sizeof(WaveFormatEx), "the record starts with the fmt fields");
    // Copies only the leading part that both records share; the assertion above catches a change
    // in the size of either one.
    std::memcpy(format, record, sizeof(plat::WaveFormat));
    samples->assign(data, data + dataSize);
    // The loader's two blocks belong to this function once it succeeds, and the samples have been
    // copied out by now.
    WaveFreeBlock(record);
    WaveFreeBlock(data);
    return true;
}

// Plays the cached sound of `slot` on `voice`.
bool PlaySlotOn(plat::HSAMPLE voice, const SfxSlot& slot) {
    plat::AIL_init_sample(voice);
    if (!plat::AIL_set_sample_file(voice, slot.data, slot.size)) {
        DebugLog(0, "ERROR : sound %d refused: %s \n", slot.id, plat::AIL_last_error());
        return false;
    }
    plat::AIL_start_sample(voice);
    return true;
}

// The slot holding the sound, loaded into a chosen slot when not cached; -1
// when it cannot be loaded.
int16_t SlotFor(int32_t soundId) {
    // This lookup also changes scores, so it should run once per request.
    int16_t slot = FindSfxSlot(soundId);
    if (slot >= 0) return slot;
    slot = ChooseSfxSlot();
    if (!LoadSFX(soundId, slot)) {
        // Without a driver every load fails, so only failures with a running driver are worth a
        // log line.
        if (gMilesDriver) DebugLog(0, "ERROR : Could Not LoadSFX %d \n", soundId);
        return -1;
    }
    return slot;
}

// A file name that stays inside the mp3s folder.
bool IsPlainFileName(const char* name) {
    // Rejects path separators, a drive colon and two dots in a row anywhere, so a name like
    // a..b.wav is refused as well.
    return std::strpbrk(name, "\\/:") == nullptr && std::strstr(name, "..") == nullptr;
}

}  // namespace

uint8_t InitAudio() {
    // Installed before anything can be played, since the sound layer needs the reader to decode
    // wave files.
    plat::SetWaveImageReader(&ReadWaveImage);
    if (!StartMiles()) return 0;
    return InitVoices() ? 1 : 0;
}

bool StartMiles() {
    plat::AIL_set_preference(kPreferenceNumber, kPreferenceValue);
    if (!plat::AIL_startup()) {
        DebugLog(0, "MSS: Failed to init Audio system.\n");
        return false;
    }
    // Tries the best format first: 16 bits at 44100, 22050 and 11025, then 8 bits at the same
    // rates. The first one the device accepts is kept.
    for (uint16_t bits : kOutputBits) {
        for (uint32_t rate : kOutputRates) {
            plat::WaveFormat format{};
            format.formatTag = plat::WAVE_FORMAT_PCM;
            format.channels = 1;
            format.samplesPerSec = rate;
            // With one channel a block is one sample: 16 bits make 2 bytes, and at 44100 that is
            // 88200 bytes a second.
            format.blockAlign = static_cast<uint16_t>(bits / 8);
            format.avgBytesPerSec = rate * format.blockAlign;
            format.bitsPerSample = bits;
            if (plat::AIL_waveOutOpen(&gMilesDriver, -1, &format) != 0) continue;
            gMusicSample = plat::AIL_allocate_sample_handle(gMilesDriver);
            // A missing handle ends start-up at once; the remaining formats are not tried.
            if (!gMusicSample) {
                DebugLog(0, "MSS: all handles allocated \n");
                return false;
            }
            return true;
        }
    }
    DebugLog(0, "Failed to find audio data rate...\n");
    return false;
}

bool InitVoices() {
    // With no driver there is nothing to set up, and that counts as success.
    if (!gMilesDriver) return true;
    for (SfxSlot& slot : gSfxSlots) EmptySlot(&slot);
    if (!PoolInit(kSfxPoolSize)) return false;
    for (plat::HSAMPLE& voice : gSfxVoices) {
        voice = plat::AIL_allocate_sample_handle(gMilesDriver);
        if (!voice) {
            DebugLog(0, "MSS: System returned all handles allocated when initializing voices\n");
            return false;
        }
    }
    return true;
}

void ShutdownAudio() {
    // The order matters: voices end before the pool holding their sounds is released, the music
    // stops before its buffer is freed, and the driver goes last because all the handles came from
    // it.
    for (plat::HSAMPLE& voice : gSfxVoices) {
        plat::AIL_end_sample(voice);
        voice = nullptr;
    }
    if (gMusicSample) {
        plat::AIL_stop_sample(gMusicSample);
        plat::AIL_mem_free_lock(gMusicBuffer);
        gMusicBuffer = nullptr;
    }
    gMusicSample = nullptr;
    PoolRelease();
    for (SfxSlot& slot : gSfxSlots) EmptySlot(&slot);
    plat::AIL_shutdown();
    gMilesDriver = nullptr;
}

bool PlayMusicStream(const char* fileName) {
    const size_t length = std::strlen(fileName);
    const char* extension = nullptr;
    // The comparison is case-sensitive, so a name ending in .WAV is refused. The matching ending
    // is later passed on to tell the sound layer the file type.
    if (length >= 4 && std::strcmp(fileName + length - 4, ".mp3") == 0) extension = ".mp3";
    if (length >= 4 && std::strcmp(fileName + length - 4, ".wav") == 0) extension = ".wav";
    if (!extension) {
        DebugLog(0, "Music file is an unhandled type. \n");
        return false;
    }
    // The name comes from data files: it must not lead out of the mp3s folder.
    if (!IsPlainFileName(fileName)) {
        DebugLog(0, "Music file %s is not a file of the mp3s folder \n", fileName);
        return false;
    }
    char path[kPathMax];
    MakeMp3Path(fileName, path);
    // All name checks come before this, so a refused name leaves the current music playing. The
    // sample has to stop before the buffer it was given is freed.
    StopMusic();
    plat::AIL_mem_free_lock(gMusicBuffer);
    int32_t size = 0;
    // With no destination given, the layer allocates the buffer itself, and it stays in
    // gMusicBuffer until the next stream or the shutdown frees it.
    gMusicBuffer = static_cast<uint8_t*>(plat::AIL_file_read(path, nullptr, 0, &size));
    if (!gMusicBuffer) {
        DebugLog(0, "MSS: cannot open file %s \n", path);
        return false;
    }
    plat::AIL_init_sample(gMusicSample);
    plat::AIL_set_sample_type(gMusicSample, kMusicSampleType, kMusicSampleFlags);
    if (!plat::AIL_set_named_sample_file(gMusicSample, extension, gMusicBuffer, size, 0)) {
        DebugLog(0, "Music file %s refused: %s \n", path, plat::AIL_last_error());
        // The refused file stays in gMusicBuffer, and the next call or the shutdown frees it.
        return false;
    }
    plat::AIL_start_sample(gMusicSample);
    return true;
}

void PlayVoice(const char* fileName) {
    // Voices depend on the sound switch and not on the music switch, although they use the music
    // sample and replace any music.
    if (!gSoundOn) return;
    StopMusic();
    gVoicePlaying = 1;
    SetMusicVolume(gSettings.musicVolume);
    PlayMusicStream(fileName);
}

bool MusicIsPlayingYN() {
    // Lets StopMusic be called when audio never started.
    if (!gMusicSample) return false;
    const int32_t status = plat::AIL_sample_status(gMusicSample);
    if (status == plat::SMP_PLAYING) return true;
    if (status != plat::SMP_DONE && status != plat::SMP_STOPPED) {
        DebugLog(kLogNotes, "MusicIsPlayingYN : sample status %d \n", status);
    }
    return false;
}

// True only after an explicit stop. A file that played to its end is done, not stopped, so this
// and MusicIsPlayingYN can both be false.
bool MusicIsStoppedYN() {
    const int32_t status = plat::AIL_sample_status(gMusicSample);
    if (status == plat::SMP_STOPPED) return true;
    if (status != plat::SMP_FREE && status != plat::SMP_DONE && status != plat::SMP_PLAYING) {
        DebugLog(kLogNotes, "MusicIsStoppedYN : sample status %d \n", status);
    }
    return false;
}

void StopMusic() {
    if (MusicIsPlayingYN()) plat::AIL_stop_sample(gMusicSample);
}

void PlayMusicTrack(int32_t) {}

void PlayNextMusicTrack() {}

void UpdateMusicState() {
    // Only states 1 and 2 go on to the checks below.
    if (gMusicState == 0 || gMusicState >= 3) return;
    if (!gMusicOn || gVoicePlaying || MusicIsPlayingYN()) return;
    PlayNextMusicTrack();
}

bool PlaySFX(int32_t soundId) {
    // With sound off this returns before the cache is touched, so no scores change and no file is
    // read.
    if (gSoundOn != 1) return true;
    const int16_t slot = SlotFor(soundId);
    if (slot < 0) return false;
    // Takes the first idle voice of the three. If all are busy the effect is dropped and not
    // queued, though it is already cached for the next request.
    for (int v = 0; v < kSfxVoiceCount - 1; ++v) {
        if (IsReady(plat::AIL_sample_status(gSfxVoices[v]))) return PlaySlotOn(gSfxVoices[v], gSfxSlots[slot]);
    }
    return false;
}

bool PlayLoopSFX(int32_t soundId) {
    if (gSoundOn != 1) return true;
    const int16_t slot = SlotFor(soundId);
    if (slot < 0) return false;
    // A sound still running is not restarted. The lookup came first, so even this refused call has
    // changed the scores.
    if (!IsReady(plat::AIL_sample_status(gLoopVoice))) return false;
    return PlaySlotOn(gLoopVoice, gSfxSlots[slot]);
}

void KeepLoopSfxPlaying() {
    // The loop is made of single plays, so this has to be called again and again. Only a voice
    // that ran to its end is restarted: one halted by StopLoopSFX stays silent. Sound id 0 means
    // no move sound.
    if (gMoveSoundId != 0 && plat::AIL_sample_status(gLoopVoice) == plat::SMP_DONE) PlayLoopSFX(gMoveSoundId);
}

void StopLoopSFX() { plat::AIL_stop_sample(gLoopVoice); }

void SetSoundVolume(int32_t percent) {
    // Without a driver gSoundVolume keeps its old value, so a setting made before start-up has to
    // be made again.
    if (!gMilesDriver) return;
    gSoundVolume = PercentToVolume(percent);
    plat::AIL_set_digital_master_volume(gMilesDriver, gSoundVolume);
}

void SetMusicVolume(int32_t percent) {
    if (!gMilesDriver || !gMusicSample) return;
    gMusicVolume = PercentToVolume(percent);
    plat::AIL_set_sample_volume(gMusicSample, gMusicVolume);
}

// Searches and ages the cache in one walk, which therefore goes on after the match: a hit goes
// from 100 to 110 while the other sounds go from 100 to 99. Scores stop at 0, and empty slots keep
// their -1.
int16_t FindSfxSlot(int32_t soundId) {
    int16_t found = -1;
    for (int16_t i = 0; i < kSfxSlotCount; ++i) {
        SfxSlot& slot = gSfxSlots[i];
        if (found < 0 && slot.id == soundId && slot.data) {
            slot.score += kHitScore;
            found = i;
        } else if (slot.score > 0) {
            --slot.score;
        }
    }
    return found;
}

int16_t ChooseSfxSlot() {
    int16_t lowest = 0;
    for (int16_t i = 0; i < kSfxSlotCount; ++i) {
        // An empty slot wins at once; otherwise the lowest score is taken, and among equals the
        // lowest index.
        if (gSfxSlots[i].id < 0) return i;
        if (gSfxSlots[i].score < gSfxSlots[lowest].score) lowest = i;
    }
    return lowest;
}

bool LoadSFX(int32_t soundId, int16_t slot) {
    char name[32];
    std::snprintf(name, sizeof name, "%d.wav", soundId);
    char path[kPathMax];
    MakeWavPath(name, path);
    if (!gMilesDriver || slot < 0 || slot >= kSfxSlotCount) return false;
    // Checked before the slot is touched, so a missing or empty file does not cost the sound
    // already cached there.
    const int32_t size = plat::AIL_file_size(path);
    if (size <= 0) return false;
    SfxSlot& target = gSfxSlots[slot];
    PoolFree(target.data);
    // Emptied before the allocation, so that eviction cannot choose this slot and free its block a
    // second time.
    EmptySlot(&target);
    uint8_t* block = PoolAlloc(size);
    if (!block) {
        // Other sounds are given up only when the first attempt fails, and the allocation is then
        // tried once more.
        EvictSfxUntil(size);
        block = PoolAlloc(size);
    }
    if (!block) {
        DebugLog(0, "ERROR : Chunk is too big %d \n", size);
        return false;
    }
    if (!plat::AIL_file_read(path, block, size)) {
        // A failed read gives the block back, and the slot stays empty because it is filled in
        // only after a complete read.
        PoolFree(block);
        return false;
    }
    target.data = block;
    target.id = soundId;
    target.size = size;
    target.score = kNewSoundScore;
    return true;
}

void EvictSfxUntil(int32_t size) {
    // Measures the largest single gap and not the total free space, since a sound needs one
    // unbroken block. The wider type keeps the sum with the overhead from overflowing.
    while (PoolLargestFree() < static_cast<int64_t>(size) + kPoolOverhead) {
        int lowest = -1;
        for (int i = 0; i < kSfxSlotCount; ++i) {
            if (gSfxSlots[i].data && (lowest < 0 || gSfxSlots[i].score < gSfxSlots[lowest].score)) lowest = i;
        }
        // Ends the loop when nothing is left to free: a sound larger than the whole pool empties
        // the cache, and LoadSFX then reports it as too big.
        if (lowest < 0) return;
        PoolFree(gSfxSlots[lowest].data);
        EmptySlot(&gSfxSlots[lowest]);
    }
}
