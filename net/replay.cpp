// The replay recorder, its file and the player that reads a replay back.
#include "net/replay.h"

#include "engine/map_objects.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "net/message_types.h"
#include "net/messages.h"
#include "net/play_handlers.h"
#include "net/saved_game.h"
#include "net/validate.h"
#include "platform/files.h"
#include "screens/campaign.h"
#include "world/spotting.h"
#include "world/turns.h"
#include "world/units.h"

#include <cstring>
#include <string>
#include <vector>

// Keeps a battle as a file of records and plays that file back. Recording gathers message records
// in a memory buffer and appends them to the replay file when the buffer fills or a turn ends. A
// start or end-of-turn record is followed by a whole game image, so playback can reload the state
// there and a seek can go from image to image. Playback reads records through a read-ahead window
// but images straight from the file, so the two positions must be matched around each image. The
// running game is saved before playback and loaded again when the replay closes.
uint8_t gReplayBuffer[kReplayBufferSize] = {};
// The bytes waiting in the buffer, and so where the next record goes. Zero means nothing is
// waiting.
int16_t gReplayBufferIx = 0;
uint8_t gRecordingReplay = 1;
char gReplayFileName[kPathMax] = {};
FILE* gReplayHFile = nullptr;

namespace {

constexpr const char* kReplayName = "quorval2.rpy";
// Holds the running game during playback: StartReplayPlayback writes it and ReplayClose loads it
// back.
constexpr const char* kKeptGameName = "tv2.tmp";
constexpr const char* kCopiedReplayName = "t2last.rpy";
// A copied replay longer than this is not taken from another file.
constexpr uint32_t kMaxCopiedReplay = 64u << 20;

// The playback's read-ahead window over the replay file.
uint8_t gReplayWindow[kReplayBufferSize];
// The file position is just past these bytes, ahead of what playback has consumed by fill minus
// pos.
int32_t gReplayWindowFill = 0;  // bytes of the window read from the file
int32_t gReplayWindowPos = 0;   // the next byte to hand out
int32_t gReplayRecordCount = 0;
// End-of-turn images passed since the start image, so 0 is the start itself. The previous and next
// turn steps count from it.
int32_t gReplayTurnCount = 0;

#pragma pack(push, 1)
// Packed because the size must be 2 + 2 + 9 = 13 bytes; with normal alignment the two int16 fields
// would round it up to 14.
struct RecordHeader {
    int16_t type;
    int16_t size;
    uint8_t zero[9];
};
#pragma pack(pop)
static_assert(sizeof(RecordHeader) == kReplayRecordHeaderSize, "a replay record header is 13 bytes");
static_assert(sizeof(RecordHeader) == sizeof(GameMessageHeader), "laid out like a message header");

bool WriteHeader(FILE* file, int16_t type) {
    // The size stays 0 although a game image follows. A reader can't skip the image by its header
    // and has to let ReadSaveGame find its end.
    const RecordHeader header{type, 0, {}};
    return std::fwrite(&header, sizeof header, 1, file) == 1;
}

void ResetPlaybackCounts() {
    gReplayWindowFill = 0;
    gReplayWindowPos = 0;
    gReplayRecordCount = 0;
    gReplayTurnCount = 0;
}

// Reads from the file's current position into the window, from its start.
void RefillWindow() {
    gReplayWindowPos = 0;
    gReplayWindowFill = 0;
    if (!gReplayHFile) return;
    gReplayWindowFill = static_cast<int32_t>(std::fread(gReplayWindow, 1, sizeof gReplayWindow, gReplayHFile));
}

// Moves the file back to the first byte of the window not handed out yet.
bool RewindToWindowPos() {
    if (!gReplayHFile) return false;
    // With 4000 bytes read and 1013 handed out, the file goes back 2987 bytes, to where the next
    // unread byte lies. The window is stale after this until RefillWindow runs.
    const long unread = gReplayWindowFill - gReplayWindowPos;
    return std::fseek(gReplayHFile, -unread, SEEK_CUR) == 0;
}

// Rebuilds what each player has spotted after an image was loaded.
void RebuildSpotting() {
    for (int16_t p = 0; p < kMaxPlayers; ++p) {
        if (gPlayers[p].active) UpdateSpottingForPlayer(p);
    }
}

// Reads a record's header and payload; false at the end of the file or
// for a record no recorder writes.
bool ReadRecord(RecordHeader* header, uint8_t* payload) {
    if (!ReadReplayBytes(sizeof *header, header)) return false;
    if (header->type < 0 || header->type >= kGameMessageTypes) {
        DebugLog(kLogErrors, "bad message %d \n", header->type);
        return false;
    }
    // Callers pass a payload array of kReceiveBufferSize bytes, so a larger size would write past
    // its end.
    if (header->size < 0 || header->size > kReceiveBufferSize) {
        DebugLog(kLogErrors, "bad message size %d of type %d \n", header->size, header->type);
        return false;
    }
    // Counted before the payload is read, so the first record is number 1 while it is being
    // played.
    ++gReplayRecordCount;
    return ReadReplayBytes(header->size, payload);
}

}  // namespace

// Drops waiting records without writing them. With the file name empty, a flush fails until
// NewReplay has set a name.
void ResetReplayGlobals() {
    if (gReplayHFile) std::fclose(gReplayHFile);
    gReplayHFile = nullptr;
    std::memset(gReplayBuffer, 0, sizeof gReplayBuffer);
    gReplayBufferIx = 0;
    gRecordingReplay = 1;
    gReplayFileName[0] = '\0';
    ResetPlaybackCounts();
}

void NewReplay() {
    MakeProgramPath(kReplayName, gReplayFileName);
    if (!gReplayFileName[0]) return;
    // The start is written whole beside the file and then takes its place.
    const std::string temporary = std::string(gReplayFileName) + ".tmp";
    FILE* file = CreateFileForWrite(temporary.c_str(), gReplayFileName);
    bool written = file != nullptr;
    if (file) {
        written = WriteHeader(file, MSG_START) && WriteSaveGame(file, gCampaignGame, 0);
        // Buffered bytes may reach the disk only at the close, so a failed close counts as a
        // failed write.
        if (std::fclose(file) != 0) written = false;
    }
    if (!written || !plat::MoveFileReplace(temporary.c_str(), gReplayFileName)) {
        plat::DeleteFile(temporary.c_str());
        DebugLog(kLogErrors, "NEW REPLAY FAILED \n");
        return;
    }
    gRecordingReplay = 1;
    // What the buffer holds was made before this battle began: it has no
    // place after this battle's image.
    gReplayBufferIx = 0;
}

// Appends one record to the buffer, flushing first when it would not fit. If that flush fails the
// new record is dropped and the waiting ones stay.
void WriteReplayRecord(int16_t type, int16_t size, const void* payload) {
    if (!gRecordingReplay) return;
    // A record that would not fit even an empty buffer is refused here, since flushing could not
    // make room for it.
    if (size < 0 || size + kReplayRecordHeaderSize >= kReplayBufferSize) return;
    if (gReplayBufferIx + size + kReplayRecordHeaderSize >= kReplayBufferSize && !FlushReplayBuffer()) return;
    const RecordHeader header{type, size, {}};
    std::memcpy(gReplayBuffer + gReplayBufferIx, &header, sizeof header);
    gReplayBufferIx = static_cast<int16_t>(gReplayBufferIx + sizeof header);
    if (payload && size > 0) {
        std::memcpy(gReplayBuffer + gReplayBufferIx, payload, static_cast<size_t>(size));
        gReplayBufferIx = static_cast<int16_t>(gReplayBufferIx + size);
    }
}

// Appends the waiting bytes to the replay file. An empty buffer still opens the file and returns 1
// if that works; on failure the index is kept, so the bytes remain for a later try.
uint8_t FlushReplayBuffer() {
    if (!gRecordingReplay || !gReplayFileName[0]) return 0;
    FILE* file = OpenFileForAppend(gReplayFileName);
    if (!file) return 0;
    bool written =
        gReplayBufferIx == 0 || std::fwrite(gReplayBuffer, 1, gReplayBufferIx, file) == size_t(gReplayBufferIx);
    if (std::fclose(file) != 0) written = false;
    if (!written) {
        DebugLog(kLogErrors, "could not append the replay records to %s\n", gReplayFileName);
        return 0;
    }
    gReplayBufferIx = 0;
    return 1;
}

// Closes a turn in the file with a header and the full game image, which playback and seeking
// reload. Nothing is written for an e-mail game.
void RecordEndOfTurn() {
    if (!gRecordingReplay || gEmailGame) return;
    // The turn's records have to come before its end-of-turn record, because playback applies them
    // in file order.
    FlushReplayBuffer();
    if (!gReplayFileName[0]) return;
    FILE* file = OpenFileForAppend(gReplayFileName);
    if (!file) return;
    bool written = WriteHeader(file, MSG_END_OF_TURN) && WriteSaveGame(file, gCampaignGame, 0);
    if (std::fclose(file) != 0) written = false;
    if (!written) DebugLog(kLogErrors, "could not append the end of turn to %s\n", gReplayFileName);
}

bool OpenReplayFile(const char* path) {
    CloseReplayFile();
    if (!path) return false;
    DebugLog(kLogNotes, "open replay file = %s \n", path);
    gReplayHFile = plat::OpenFile(path, "rb");
    return gReplayHFile != nullptr;
}

void CloseReplayFile() {
    if (gReplayHFile) std::fclose(gReplayHFile);
    gReplayHFile = nullptr;
}

// Hands out n bytes, refilling the window when it holds too few. A request can't exceed the
// window's size.
bool ReadReplayBytes(int32_t n, void* out) {
    if (n < 0 || n > kReplayBufferSize || !out) return false;
    // With 100 bytes filled, 90 handed out and 13 wanted, the 10 unread bytes move to the front
    // and the file is read in behind them. If the file has ended, the caller gets those 10, three
    // filler bytes and false.
    if (gReplayWindowPos + n > gReplayWindowFill) {
        const int32_t unread = gReplayWindowFill - gReplayWindowPos;
        std::memmove(gReplayWindow, gReplayWindow + gReplayWindowPos, static_cast<size_t>(unread));
        gReplayWindowPos = 0;
        gReplayWindowFill = unread;
        if (gReplayHFile) {
            gReplayWindowFill += static_cast<int32_t>(std::fread(
                gReplayWindow + unread, 1, sizeof gReplayWindow - static_cast<size_t>(unread), gReplayHFile));
        }
    }
    const int32_t available = gReplayWindowFill - gReplayWindowPos;
    if (available < n) {
        // The end of the file reads as 0xFF, a record type of -1.
        std::memcpy(out, gReplayWindow + gReplayWindowPos, static_cast<size_t>(available));
        std::memset(static_cast<uint8_t*>(out) + available, 0xFF, static_cast<size_t>(n - available));
        gReplayWindowPos = gReplayWindowFill;
        return false;
    }
    std::memcpy(out, gReplayWindow + gReplayWindowPos, static_cast<size_t>(n));
    gReplayWindowPos += n;
    return true;
}

// Prepares a playback. The replay is opened last, so when saving the running game fails no file is
// open and ReplayClose leaves the game as it is.
bool StartReplayPlayback(const char* path) {
    CloseReplayFile();
    // The path may be the recording in progress; flushing lets the playback see its latest records
    // too.
    FlushReplayBuffer();
    char kept[kPathMax];
    MakeProgramPath(kKeptGameName, kept);
    if (!SaveGameToFile(kept, gCampaignGame, gEmailGame)) return false;
    if (!OpenReplayFile(path)) return false;
    ResetPlaybackCounts();
    RefillWindow();
    return true;
}

// Loads the image behind the first header by seeking straight to byte 13. The window is refilled
// afterwards even if loading failed, since its old bytes no longer match the file position.
bool PlayReplayStart() {
    if (!gReplayHFile || std::fseek(gReplayHFile, kReplayRecordHeaderSize, SEEK_SET) != 0) return false;
    const bool loaded = ReadSaveGame(gReplayHFile, 0);
    RefillWindow();
    if (loaded) RebuildSpotting();
    return loaded;
}

// Call it right after an end-of-turn header was read: the next unread byte is then the image's
// first. Reading ahead has already moved the file beyond that point, so it is moved back first.
bool LoadNextTurnImage() {
    if (!RewindToWindowPos()) return false;
    const bool loaded = ReadSaveGame(gReplayHFile, 0);
    RefillWindow();
    if (loaded) RebuildSpotting();
    return loaded;
}

// Plays a replay from its start until it ends, a record fails, or a turn ends with stopAtEndTurn
// set. The running game is then restored.
void PlayReplay(const char* path, uint8_t stopAtEndTurn, uint8_t show) {
    char recording[kPathMax];
    // The recording's path is put back after the kept game is loaded, so later records still go to
    // the same file.
    std::memcpy(recording, gReplayFileName, sizeof recording);
    if (!StartReplayPlayback(path)) {
        ReplayClose();
        return;
    }
    gInMessage = 1;
    uint8_t payload[kReceiveBufferSize];
    for (;;) {
        RecordHeader header;
        if (!ReadRecord(&header, payload)) break;
        bool played = false;
        bool endOfTurn = false;
        if (header.type == MSG_START) {
            // Only the replay's first record is its start: a later one would
            // take the playback back to it again and again.
            if (gReplayRecordCount == 1) {
                played = PlayReplayStart();
            } else {
                DebugLog(kLogErrors, "replay record %d is a second start\n", gReplayRecordCount);
            }
        } else if (header.type == MSG_END_OF_TURN) {
            // The turn change is played first, then the stored image replaces the resulting state.
            // Whether playback goes on depends on the image, not on PlayEndTurn's result.
            PlayEndTurn(0, show);
            played = LoadNextTurnImage();
            endOfTurn = true;
            ++gReplayTurnCount;
        } else if (IsRecordedType(header.type)) {
            // A record is checked as a message from the player whose turn it is.
            const MessageSender sender{gActivePlayer, true};
            const char* why = CheckGameMessage(header.type, header.size, payload, sender);
            const PlayHandler handler = GetPlayHandler(header.type);
            if (why) {
                DebugLog(kLogErrors, "replay record %d of type %d refused: %s\n", gReplayRecordCount, header.type, why);
            } else {
                played = handler && handler(header.size, payload, show);
            }
        }
        PumpMessagesOnce();
        if (IsRedrawDue()) {
            UpdateScreen();
        } else {
            UpdatePage(0);
        }
        // Later records build on the state left by earlier ones, so playback stops at the first
        // that was refused or not applied.
        if (!played || (endOfTurn && stopAtEndTurn)) break;
    }
    // The message flag stays set until the kept game is back.
    ReplayClose();
    gInMessage = 0;
    std::memcpy(gReplayFileName, recording, sizeof gReplayFileName);
    ResetPlaybackCounts();
}

// Goes to a turn by reading from the start of the file each time, whatever turn is showing. Turn 0
// or less gives the start image. On failure the count returns to 0 and the window to the file's
// beginning.
uint8_t SeekReplayTurn(int32_t turn) {
    if (!gReplayHFile) return 0;
    if (std::fseek(gReplayHFile, 0, SEEK_SET) != 0) {
        ReplayClose();
        return 0;
    }
    ResetPlaybackCounts();
    RefillWindow();
    uint8_t payload[kReceiveBufferSize];
    RecordHeader header;
    bool there = ReadRecord(&header, payload) && header.type == MSG_START && PlayReplayStart();
    // For turn 2 this loads the images of two end-of-turn records after the start image. Records
    // between them are read but not applied, as each image already holds their outcome.
    while (there && gReplayTurnCount < turn) {
        if (!ReadRecord(&header, payload)) {
            there = false;
        } else if (header.type == MSG_END_OF_TURN) {
            there = LoadNextTurnImage();
            ++gReplayTurnCount;
        }
    }
    if (there) return 1;
    if (std::fseek(gReplayHFile, 0, SEEK_SET) != 0) {
        ReplayClose();
    } else {
        RefillWindow();
    }
    gReplayTurnCount = 0;
    return 0;
}

void ReplayPrevTurn() {
    if (gReplayTurnCount > 0) SeekReplayTurn(gReplayTurnCount - 1);
}

void ReplayNextTurn() { SeekReplayTurn(gReplayTurnCount + 1); }

// Ends playback by loading the kept game over the replayed one. With no replay open it does
// nothing, so a second call won't load the kept game again.
void ReplayClose() {
    if (!gReplayHFile) return;
    CloseReplayFile();
    char kept[kPathMax];
    MakeProgramPath(kKeptGameName, kept);
    LoadGameFromFile(kept, gEmailGame);
    if (gActivePlayer >= 0) UpdateSpottingForPlayer(gActivePlayer);
    RedrawMap(0, 1);
    ForceRedraw(1);
}

// Copies the recording into another open file as a 4-byte length followed by its bytes, the form
// LoadReplayFromFile reads. The flush comes first so that waiting records are included.
bool SaveReplayToFile(FILE* file) {
    if (!file) return false;
    FlushReplayBuffer();
    FILE* replay = gReplayFileName[0] ? plat::OpenFile(gReplayFileName, "rb") : nullptr;
    if (!replay) return false;
    const int64_t size = plat::FileSize(replay);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    const bool read =
        size >= 0 && size <= kMaxCopiedReplay && std::fread(bytes.data(), 1, bytes.size(), replay) == bytes.size();
    std::fclose(replay);
    if (!read) return false;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    return std::fwrite(&length, sizeof length, 1, file) == 1 &&
           (bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
}

bool LoadReplayFromFile(FILE* file) {
    if (!file) return false;
    uint32_t length = 0;
    if (std::fread(&length, sizeof length, 1, file) != 1) return false;
    // The length comes from the file: no more than the file holds after it.
    const long at = std::ftell(file);
    const int64_t size = plat::FileSize(file);
    // In a file of 1000 bytes with the length ending at 204, at most 796 is accepted. Testing size
    // against the position first keeps the subtraction from going negative, and all this precedes
    // the allocation.
    if (at < 0 || size < at || length > kMaxCopiedReplay || length > uint64_t(size - at)) {
        DebugLog(kLogErrors, "a copied replay of %u bytes is longer than its file\n", length);
        return false;
    }
    std::vector<uint8_t> bytes(length);
    if (length > 0 && std::fread(bytes.data(), 1, length, file) != length) return false;
    char path[kPathMax];
    MakeProgramPath(kCopiedReplayName, path);
    const std::string temporary = std::string(path) + ".tmp";
    FILE* out = CreateFileForWrite(temporary.c_str(), path);
    if (!out) return false;
    bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        return false;
    }
    char replay[kPathMax];
    MakeProgramPath(kReplayName, replay);
    // The recording is deleted only once the copy is in place; any earlier failure returns without
    // touching it.
    plat::DeleteFile(replay);
    return true;
}
