// The saved-game image: its writer and its readers. A load reads the whole
// image into a staging copy and checks it, and the map and campaign files it
// names, before the game's tables are touched.
#include "net/saved_game.h"

#include "engine/map_view.h"
#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "net/multiplayer_setup.h"
#include "net/session.h"
#include "net/validate.h"
#include "platform/files.h"
#include "screens/campaign.h"
#include "screens/campaign_record.h"
#include "world/equipment.h"
#include "world/hex_events.h"
#include "world/map_file.h"
#include "world/move_grid.h"
#include "world/spotting.h"
#include "world/unit_actions.h"
#include "world/unit_placement.h"
#include "world/units.h"
#include "world/victory.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Travels as the email byte of the fixed part: FillFixed writes it and CommitFixed restores it,
// after CheckFixed has limited it to 0 or 1.
uint8_t gSaveEmail = 0;
char gSaveDescription[kSaveDescriptionSize] = {};
uint8_t gSaveReserved[kSaveReservedSize] = {};
uint8_t gSaveEmailTail[kSaveEmailTailSize] = {};

void ResetSavedGameGlobals() {
    gSaveEmail = 0;
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    std::memset(gSaveReserved, 0, sizeof gSaveReserved);
    std::memset(gSaveEmailTail, 0, sizeof gSaveEmailTail);
}

namespace {

// Why the last load was refused, for the screen that shows it.
Refusal gLoadRefusal;

// The text sections saved, in file order: scenario texts, scenario unit
// names, custom unit names.
constexpr int kSavedSections[3] = {kScenarioTextSection, kScenarioUnitSection, 1};
constexpr uint16_t kCustomNameLength = 20;  // a custom unit name's block holds 20 characters and a NUL
constexpr int kSpecialCount = 79;
constexpr int kMaxSavedUnits = kMaxPlayers * kUnitsPerPlayer;

#pragma pack(push, 1)
// Written and read as raw bytes, so the packing is part of the format: without it the compiler
// could put gap bytes after the 2-byte index, and the tail would no longer match files already
// saved.
struct CampaignTail {
    int16_t campaignIx;
    CampaignRecord campaign;
};
#pragma pack(pop)
static_assert(sizeof(CampaignTail) == 9497, "the campaign tail is 9,497 bytes");

struct SavedText {
    uint16_t slot;
    std::string text;
};

// A saved game read and checked, not yet in the game's tables.
struct SaveImage {
    SaveGameFixed fixed;
    std::vector<SavedText> sections[3];
    // After ReadImage, the unitIx of a record here is a slot that no other record of the same
    // player has, so CommitImage can index gUnits with it directly.
    std::vector<UnitRecord> units;
    uint8_t spot[sizeof gSpotGrid];
    // At most one of hasCampaign and hasEmailTail is set, and campaign or emailTail holds read
    // data only with its flag. CommitImage looks at the flags before copying.
    bool hasCampaign = false;
    CampaignTail campaign;
    bool hasEmailTail = false;
    uint8_t emailTail[kSaveEmailTailSize];
};

// --- Writing -------------------------------------------------------------

void Append(std::vector<uint8_t>* out, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Puts the low byte first whatever the machine's own byte order: 0x0123 goes out as 23 01, and
// ReadU16 puts it together the same way.
void AppendU16(std::vector<uint8_t>* out, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    Append(out, bytes, sizeof bytes);
}

void FillFixed(SaveGameFixed* fixed) {
    // The clear matters for the padding, which nothing below sets and which goes into the file
    // with the rest.
    std::memset(fixed, 0, sizeof *fixed);
    std::memcpy(fixed->head.header, gSaveHeader, sizeof fixed->head.header);
    std::memcpy(fixed->head.description, gSaveDescription, sizeof fixed->head.description);
    fixed->head.description[kSaveDescriptionSize - 1] = '\0';
    fixed->head.activePlayer = gActivePlayer;
    fixed->head.activeUnit = gActiveUnit;
    std::memcpy(fixed->head.players, gPlayers, sizeof fixed->head.players);
    std::memcpy(&fixed->scenario, &gScenario, sizeof fixed->scenario);
    fixed->viewX = gViewX;
    fixed->viewY = gViewY;
    fixed->viewSide = gViewSide;
    fixed->campaignGame = gCampaignGame;
    fixed->gameTurn = gGameTurn;
    std::memcpy(fixed->prestige, gPlayerPrestige, sizeof fixed->prestige);
    std::memcpy(fixed->prestigeMod, gPrestigeMod, sizeof fixed->prestigeMod);
    std::memcpy(fixed->reserved, gSaveReserved, sizeof fixed->reserved);
    std::memcpy(fixed->playerRecords, gPlayerRecords, sizeof fixed->playerRecords);
    std::memcpy(fixed->hexEvents, gHexEvents, sizeof fixed->hexEvents);
    fixed->email = gSaveEmail;
}

// Writes the number of filled slots, then slot, length and characters for each. The text "Tank" in
// slot 3 gives 3, 4 and four bytes with no NUL, so ReadSection depends on the length to find the
// next entry. Slots go out in rising order, which ReadSection demands.
void AppendSection(std::vector<uint8_t>* out, int section) {
    char* const* slots = gGlobalText[section];
    uint16_t count = 0;
    for (int i = 0; i < kGlobalTextSlots; ++i) count = static_cast<uint16_t>(count + (slots[i] ? 1 : 0));
    AppendU16(out, count);
    for (int i = 0; i < kGlobalTextSlots; ++i) {
        if (!slots[i]) continue;
        const size_t length = std::strlen(slots[i]);
        AppendU16(out, static_cast<uint16_t>(i));
        AppendU16(out, static_cast<uint16_t>(length));
        Append(out, slots[i], length);
    }
}

// The whole image of the current game.
std::vector<uint8_t> BuildSaveImage(bool campaignTail, uint8_t emailYN) {
    // The order of the appends is the file format: ReadImage takes the parts back in the same
    // order, with nothing in the stream to mark where a part begins.
    std::vector<uint8_t> out;
    auto fixed = std::make_unique<SaveGameFixed>();
    FillFixed(fixed.get());
    Append(&out, fixed.get(), sizeof *fixed);
    for (int section : kSavedSections) AppendSection(&out, section);

    // The count stands before the records, so the table is walked twice. Both walks must test the
    // status alike, or the reader would take the wrong number of records and read the spotting
    // grid from the wrong place.
    uint16_t used = 0;
    for (const auto& units : gUnits) {
        for (const UnitRecord& unit : units) used = static_cast<uint16_t>(used + (unit.status != UNIT_FREE ? 1 : 0));
    }
    AppendU16(&out, used);
    for (const auto& units : gUnits) {
        for (const UnitRecord& unit : units) {
            if (unit.status != UNIT_FREE) Append(&out, &unit, sizeof unit);
        }
    }
    Append(&out, gSpotGrid, sizeof gSpotGrid);
    // A campaign image gets no e-mail tail even when emailYN is set; ReadImage makes the same
    // choice from the campaign flag in the fixed part.
    if (campaignTail) {
        const CampaignTail tail{gCampaignIx, gCampaign};
        Append(&out, &tail, sizeof tail);
    } else if (emailYN) {
        Append(&out, gSaveEmailTail, sizeof gSaveEmailTail);
    }
    return out;
}

// --- Reading -------------------------------------------------------------

bool ReadExact(FILE* file, void* out, size_t size) { return size == 0 || std::fread(out, 1, size, file) == size; }

bool ReadU16(FILE* file, uint16_t* out) {
    uint8_t bytes[2];
    if (!ReadExact(file, bytes, sizeof bytes)) return false;
    *out = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return true;
}

// A name field that must end within its bytes and name a plain file.
bool IsPlainNameField(const char* field, size_t size) {
    // strnlen returns the full size when the field has no NUL. That test comes first so that
    // IsPlainFileName sees text with an end; an 8-byte field can hold 7 characters at most.
    return strnlen(field, size) < size && IsPlainFileName(field, static_cast<int32_t>(size - 1), nullptr);
}

// Holds the fixed part to its ranges before CommitFixed copies it into the globals. Both the full
// load and ReadSaveGamePrefix rely on it, so a new field that serves as an index needs its check
// here.
Refusal CheckFixed(const SaveGameFixed& fixed) {
    const SaveGameInfo& head = fixed.head;
    // -1 passes for the player and for the unit below: CommitImage then has no active unit to
    // prepare.
    if (head.activePlayer < -1 || head.activePlayer >= kMaxPlayers) {
        return Refusal::Because("the active player is %d", head.activePlayer);
    }
    if (head.activeUnit < -1 || head.activeUnit >= kUnitsPerPlayer) {
        return Refusal::Because("the active unit is %d", head.activeUnit);
    }
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (head.players[p].active && head.players[p].side >= kMaxPlayers) {
            return Refusal::Because("player %d is on side %u", p, head.players[p].side);
        }
    }
    if (const Refusal why = CheckScenarioHeader(fixed.scenario); why.Refused()) return why;
    if (!IsPlainNameField(fixed.scenario.mapName, sizeof fixed.scenario.mapName)) {
        return Refusal::Because("the scenario names no plain map file");
    }
    if (fixed.scenario.descriptionIx < -1 || fixed.scenario.descriptionIx >= kScenarioTextSlots) {
        return Refusal::Because("the scenario's name is string %d", fixed.scenario.descriptionIx);
    }
    // Both edges count as inside, so a view at exactly kMapSurfaceWidth is accepted. The side
    // below may also equal kMaxPlayers, one more than a unit's side may be.
    if (fixed.viewX < 0 || fixed.viewX > kMapSurfaceWidth || fixed.viewY < 0 || fixed.viewY > kMapSurfaceHeight) {
        return Refusal::Because("the view is at %d,%d", fixed.viewX, fixed.viewY);
    }
    if (fixed.viewSide > kMaxPlayers) return Refusal::Because("the view shows side %u", fixed.viewSide);
    if (fixed.campaignGame > 1 || fixed.email > 1) {
        return Refusal::Because("the campaign and e-mail flags are %u and %u", fixed.campaignGame, fixed.email);
    }
    return CheckHexEvents(fixed.hexEvents);
}

// The reasons lack a subject because ReadImage puts the unit's number in front: "unit 12" and
// "stands off the grid at -1,4" make one sentence.
Refusal CheckUnit(const UnitRecord& unit) {
    if (unit.player >= kMaxPlayers) return Refusal::Because("belongs to player %u", unit.player);
    if (unit.status > UNIT_SHOP) return Refusal::Because("has status %u", unit.status);
    if (unit.side >= kMaxPlayers) return Refusal::Because("is on side %u", unit.side);
    // Below UNIT_ON_MAP the coordinates go unchecked, so a unit that is not on the map may carry
    // any position.
    if (unit.status >= UNIT_ON_MAP && (unit.x < 0 || unit.x >= kMapColumns || unit.y < 0 || unit.y >= kMapRows)) {
        return Refusal::Because("stands off the grid at %d,%d", unit.x, unit.y);
    }
    // nameIx is held to the text slots only under one of the two name flags; without them its
    // value is ignored here.
    if ((unit.flags & (UF_CUSTOM_NAME | UF_SCENARIO_UNIT_NAME)) && unit.nameIx >= kGlobalTextSlots) {
        return Refusal::Because("names string %u", unit.nameIx);
    }
    if (unit.equipIx >= kMaxEquipment) return Refusal::Because("has equipment %u", unit.equipIx);
    for (int16_t special : unit.special_IX) {
        if (special < 0 || special >= kSpecialCount) return Refusal::Because("has special %d", special);
    }
    return {};
}

Refusal ReadSection(FILE* file, int index, std::vector<SavedText>* out) {
    uint16_t count = 0;
    if (!ReadU16(file, &count)) return Refusal::Because("text section %d is cut short", kSavedSections[index]);
    if (count > kGlobalTextSlots)
        return Refusal::Because("text section %d has %u entries", kSavedSections[index], count);
    // Starting at -1 lets slot 0 pass as the first entry. Slots 3, 7, 7 are refused at the second
    // 7, because 7 <= 7; slots 3, 7, 5 are refused at the 5.
    int previous = -1;
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t slot = 0;
        uint16_t length = 0;
        if (!ReadU16(file, &slot) || !ReadU16(file, &length)) {
            return Refusal::Because("text section %d is cut short", kSavedSections[index]);
        }
        // The writer names each slot once, in rising order.
        if (slot >= kGlobalTextSlots || slot <= previous) {
            return Refusal::Because("text section %d names slot %u", kSavedSections[index], slot);
        }
        previous = slot;
        // CommitTexts copies a custom name into a block of 21 bytes whatever its length, so this
        // limit is what keeps that copy inside the block.
        if (kSavedSections[index] == 1 && length > kCustomNameLength) {
            return Refusal::Because("custom name %u is %u characters long", slot, length);
        }
        SavedText text{slot, std::string(length, '\0')};
        if (!ReadExact(file, text.text.data(), length)) {
            return Refusal::Because("text section %d is cut short", kSavedSections[index]);
        }
        // A NUL inside would cut the text where the table reads it: refuse it.
        if (text.text.find('\0') != std::string::npos) {
            return Refusal::Because("text %u of section %d holds a NUL", slot, kSavedSections[index]);
        }
        out->push_back(std::move(text));
    }
    return {};
}

// Fills the image and touches no game table, so the caller can drop it at any refusal. The fixed
// part is checked first because its campaign flag decides what follows the spotting grid. Bytes
// after the image are left unread in the file.
Refusal ReadImage(FILE* file, uint8_t emailYN, SaveImage* image) {
    if (!ReadExact(file, &image->fixed, sizeof image->fixed)) return Refusal::Because("the fixed blocks are cut short");
    if (const Refusal why = CheckFixed(image->fixed); why.Refused()) return why;
    for (int i = 0; i < 3; ++i) {
        if (const Refusal why = ReadSection(file, i, &image->sections[i]); why.Refused()) return why;
    }

    uint16_t count = 0;
    if (!ReadU16(file, &count)) return Refusal::Because("the unit count is cut short");
    if (count > kMaxSavedUnits) return Refusal::Because("%u units", count);
    image->units.resize(count);
    // Slots taken so far, by player. CheckUnit has to run before this table is used, as it bounds
    // unit.player.
    bool used[kMaxPlayers][kUnitsPerPlayer] = {};
    for (uint16_t i = 0; i < count; ++i) {
        UnitRecord& unit = image->units[i];
        if (!ReadExact(file, &unit, sizeof unit)) return Refusal::Because("unit %u is cut short", i);
        if (const Refusal why = CheckUnit(unit); why.Refused()) {
            return Refusal::Because("unit %u %s", i, why.Reason());
        }
        // The unit's own slot when it is free, else its player's first free one.
        int slot = unit.unitIx;
        // Say two records of player 1 both claim slot 5: the first keeps it and the second takes
        // the lowest free slot, perhaps 0. A later record that claims 0 then finds it taken and is
        // moved in turn.
        if (slot < 0 || slot >= kUnitsPerPlayer || used[unit.player][slot]) {
            slot = 0;
            while (slot < kUnitsPerPlayer && used[unit.player][slot]) ++slot;
            // Reaching the end means that every slot of this player is in use. The total count
            // cannot rule that out, since it limits the players together.
            if (slot == kUnitsPerPlayer) return Refusal::Because("player %u has more than 170 units", unit.player);
        }
        used[unit.player][slot] = true;
        unit.unitIx = static_cast<int16_t>(slot);
    }
    if (!ReadExact(file, image->spot, sizeof image->spot)) return Refusal::Because("the spotting grid is cut short");

    if (image->fixed.campaignGame) {
        image->hasCampaign = true;
        if (!ReadExact(file, &image->campaign, sizeof image->campaign)) {
            return Refusal::Because("the campaign state is cut short");
        }
        const int16_t block = image->campaign.campaignIx;
        if ((block < 0 || block >= kCampaignBlocks) && block != 254 && block != 255) {
            return Refusal::Because("the campaign is at block %d", block);
        }
        if (!IsPlainNameField(image->campaign.campaign.fileName, sizeof image->campaign.campaign.fileName)) {
            return Refusal::Because("the campaign names no plain campaign file");
        }
    } else if (emailYN) {
        image->hasEmailTail = true;
        if (!ReadExact(file, image->emailTail, sizeof image->emailTail)) {
            return Refusal::Because("the e-mail block is cut short");
        }
    }
    return {};
}

// The map the image names can be read, as LoadMapFile will read it.
Refusal CheckMapFile(const char* mapName) {
    char name[kPathMax];
    // strlen relies on CheckFixed having found a NUL inside the field. The copy is needed because
    // AppendMapExtension edits the name in place.
    std::memcpy(name, mapName, std::strlen(mapName) + 1);
    AppendMapExtension(name);
    // Static, so the record takes no stack; the next call overwrites it, so the function must not
    // run on two threads at once.
    static MapRecord work;
    uint32_t size = 0;
    if (!ReadWholeFile(name, READ_SCENARIO_DIR, &size, &work, sizeof work) || size != sizeof work) {
        return Refusal::Because("its map %s cannot be read", name);
    }
    if (work.max.x > kMapColumns || work.max.y > kMapRows || work.picture < 0) {
        return Refusal::Because("its map %s is damaged", name);
    }
    return {};
}

void FreeSection(int section) {
    for (char*& text : gGlobalText[section]) {
        MemFree(text);
        text = nullptr;
    }
}

// The counterpart of FillFixed: a field added to one belongs in the other. The header and the
// padding are not copied back. Call it only with a block that CheckFixed has passed, since the
// values go straight into globals that serve as indexes.
void CommitFixed(const SaveGameFixed& fixed) {
    std::memcpy(gSaveDescription, fixed.head.description, sizeof gSaveDescription);
    gSaveDescription[kSaveDescriptionSize - 1] = '\0';
    gActivePlayer = fixed.head.activePlayer;
    gActiveUnit = fixed.head.activeUnit;
    std::memcpy(gPlayers, fixed.head.players, sizeof gPlayers);
    std::memcpy(&gScenario, &fixed.scenario, sizeof gScenario);
    gViewX = fixed.viewX;
    gViewY = fixed.viewY;
    gViewSide = fixed.viewSide;
    gCampaignGame = fixed.campaignGame;
    gGameTurn = fixed.gameTurn;
    std::memcpy(gPlayerPrestige, fixed.prestige, sizeof gPlayerPrestige);
    std::memcpy(gPrestigeMod, fixed.prestigeMod, sizeof gPrestigeMod);
    std::memcpy(gSaveReserved, fixed.reserved, sizeof gSaveReserved);
    std::memcpy(gPlayerRecords, fixed.playerRecords, sizeof gPlayerRecords);
    std::memcpy(gHexEvents, fixed.hexEvents, sizeof gHexEvents);
    gSaveEmail = fixed.email;
}

void CommitTexts(const SaveImage& image) {
    for (int i = 0; i < 3; ++i) {
        const int section = kSavedSections[i];
        for (const SavedText& entry : image.sections[i]) {
            if (entry.text.empty()) continue;
            char*& slot = gGlobalText[section][entry.slot];
            MemFree(slot);
            // A custom name gets 21 bytes even when it has 5 characters; a 5-character text of the
            // other sections gets 6. The zeroed block supplies the NUL that the copy leaves out.
            const uint32_t size = section == 1 ? kCustomNameLength + 1 : static_cast<uint32_t>(entry.text.size() + 1);
            slot = static_cast<char*>(MEM_CALLOC(size, 1));
            if (slot) std::memcpy(slot, entry.text.data(), entry.text.size());
        }
    }
}

// Outside network games the one human player of the slots is this machine's;
// with several it is a game at one machine, with none it stays.
void FindLocalPlayer() {
    if (gNetworkGame) return;
    // -2 stands for no human seen, -1 for more than one. One human in slot 2 gives 2; a second
    // turns that to -1, and a third keeps it there because found is no longer -2.
    int found = -2;
    for (int p = 0; p < kMaxPlayers; ++p) {
        if (!gPlayers[p].active || gPlayers[p].computer) continue;
        found = found == -2 ? p : -1;
    }
    if (found != -2) gWhichPlayerAmI = static_cast<int8_t>(found);
}

// Puts a checked image into the game's tables.
bool CommitImage(const SaveImage& image) {
    // The old game is taken apart from here on, which is why ReadSaveGame checks the image, the
    // map and the campaign file first.
    CleanupUnitsAfterScenario(0);
    ClearUnitLocationMap();
    FreeSection(kScenarioTextSection);
    FreeSection(1);
    CommitFixed(image.fixed);
    // The map first: its decorations take their objects before the units.
    if (!LoadMapFile(gScenario.mapName, 1)) {
        DebugLog(kLogErrors, "error in load game : the map %s failed to load\n", gScenario.mapName);
        return false;
    }
    CommitTexts(image);
    for (const UnitRecord& record : image.units) {
        UnitRecord& unit = gUnits[record.player][record.unitIx];
        unit = record;
        // The object index in the file belongs to the game that wrote it. It is cleared so that
        // PlaceUnitObject does not start from a number that may now be another unit's or a
        // decoration's.
        unit.objectIx = -1;
        PlaceUnitObject(&unit, record.player, 1);
    }
    // Copied after the units are placed, so the saved grid stands whatever placing them may have
    // done to it.
    std::memcpy(gSpotGrid, image.spot, sizeof gSpotGrid);
    if (image.hasCampaign) {
        gCampaignIx = image.campaign.campaignIx;
        gCampaign = image.campaign.campaign;
    } else if (image.hasEmailTail) {
        std::memcpy(gSaveEmailTail, image.emailTail, sizeof gSaveEmailTail);
    }

    FindLocalPlayer();
    UnitRecord* active = gActivePlayer >= 0 && gActiveUnit >= 0 ? GetUnit(gActivePlayer, gActiveUnit) : nullptr;
    if (active && active->status == UNIT_ON_MAP) {
        CalcMoveRange(active, 255, 255);
        SaveUnitForUndo(active);
    } else {
        BuildUnitLocationMap();
    }
    BuildObjectiveHexList();
    PlayScenarioMusic();
    return true;
}

}  // namespace

bool WriteSaveGame(FILE* file, uint8_t campaignYN, uint8_t emailYN) {
    if (!file) return false;
    // The global flag decides, not campaignYN, because FillFixed saves that same flag and
    // ReadImage looks for a tail by it. A tail chosen by the caller's value could leave the reader
    // looking for bytes that are not there.
    const bool campaignTail = gCampaignGame != 0;
    if ((campaignYN != 0) != campaignTail) {
        DebugLog(kLogErrors, "save game : a campaign tail asked %u, the campaign flag is %u\n", campaignYN,
                 gCampaignGame);
    }
    const std::vector<uint8_t> image = BuildSaveImage(campaignTail, emailYN);
    if (std::fwrite(image.data(), 1, image.size(), file) != image.size()) {
        DebugLog(kLogErrors, "error in save game : line - %d\n", __LINE__);
        return false;
    }
    return true;
}

bool SaveGameToFile(const char* path, uint8_t campaignYN, uint8_t emailYN) {
    if (!path || !path[0]) return false;
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = CreateFileForWrite(temporary.c_str(), path);
    if (!file) {
        DebugLog(kLogErrors, "could not save the game as %s\n", path);
        return false;
    }
    bool written = WriteSaveGame(file, campaignYN, emailYN);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up here first;
    // the close counts as part of the write.
    if (std::fclose(file) != 0) written = false;
    // The replacement is tried only after a complete write, so a write that failed has not touched
    // the old file at path. On either failure the temporary is removed.
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        DebugLog(kLogErrors, "could not save the game as %s\n", path);
        return false;
    }
    return true;
}

bool QuickSaveGame() {
    const char* base = gCampaignGame ? gGuiText[157] : gGuiText[156];
    if (!base) return false;
    const std::string name = std::string(base) + (gCampaignGame ? ".csv" : ".sav");
    if (!IsPlainFileName(name.c_str(), kPathMax - 1, nullptr)) return false;
    char path[kPathMax];
    MakeSavePath(name.c_str(), path);
    return SaveGameToFile(path, gCampaignGame, 0);
}

bool ReadSaveGamePrefix(FILE* file) {
    if (!file) return false;
    // On the heap because the block is 29,114 bytes. The file is left just after it, and the
    // texts, units and spotting grid in memory are not touched.
    auto fixed = std::make_unique<SaveGameFixed>();
    if (!ReadExact(file, fixed.get(), sizeof *fixed)) {
        DebugLog(kLogErrors, "error in LoadGame at %d : the fixed blocks are cut short\n", __LINE__);
        return false;
    }
    if (const Refusal why = CheckFixed(*fixed); why.Refused()) {
        DebugLog(kLogErrors, "error in LoadGame at %d : %s\n", __LINE__, why.Reason());
        return false;
    }
    CommitFixed(*fixed);
    return true;
}

bool ReadSaveGame(FILE* file, uint8_t emailYN) {
    gLoadRefusal = Refusal();
    if (!file) return false;
    auto image = std::make_unique<SaveImage>();
    Refusal why = ReadImage(file, emailYN, image.get());
    if (!why.Refused()) why = CheckMapFile(image->fixed.scenario.mapName);
    if (why.Refused()) {
        DebugLog(kLogErrors, "error in load game : %s\n", why.Reason());
        gLoadRefusal = why;
        return false;
    }
    // The image holds the campaign's state but only the name of its campaign file, so the file is
    // read again here, before CommitImage copies the saved state into gCampaign.
    if (image->hasCampaign) {
        char path[kPathMax];
        MakeScenarioPath(image->campaign.campaign.fileName, path);
        if (!path[0] || !ReadCampaignFile(path)) {
            DebugLog(kLogErrors, "error in load game : its campaign %s cannot be read\n",
                     image->campaign.campaign.fileName);
            gLoadRefusal = Refusal::Because("its campaign %.40s cannot be read", image->campaign.campaign.fileName);
            return false;
        }
    }
    if (!CommitImage(*image)) {
        gLoadRefusal = Refusal::Because("its map %.40s cannot be loaded", gScenario.mapName);
        return false;
    }
    return true;
}

bool LoadGameFromFile(const char* path, uint8_t emailYN) {
    FILE* file = path ? plat::OpenFile(path, "rb") : nullptr;
    if (!file) {
        DebugLog(kLogErrors, "could not open file %s \n", path ? path : "(none)");
        gLoadRefusal = Refusal::Because("the file cannot be opened");
        return false;
    }
    const bool loaded = ReadSaveGame(file, emailYN);
    std::fclose(file);
    return loaded;
}

// Failures of ReadSaveGamePrefix are only logged and do not show up here.
const char* LastLoadRefusal() { return gLoadRefusal.Reason(); }

bool ReadSaveGameInfo(const char* path, SaveGameInfo* buffer) {
    if (!buffer || !path) return false;
    FILE* file = plat::OpenFile(path, "rb");
    // Gives the raw bytes of the head, with no range check. When the file is too short the buffer
    // may hold a part of them, so use it only after a true result.
    const bool read = file && ReadExact(file, buffer, sizeof *buffer);
    if (file) std::fclose(file);
    if (!read) DebugLog(kLogErrors, "could not load %s save game info file \n", path);
    return read;
}

char* ReadSaveDescription(const char* path) {
    FILE* file = path ? plat::OpenFile(path, "rb") : nullptr;
    if (!file) return nullptr;
    char text[kSaveDescriptionSize];
    // Reads bytes 52 to 301 alone, so a file of 302 bytes is long enough, and the header before
    // them is not looked at.
    const bool read =
        std::fseek(file, offsetof(SaveGameInfo, description), SEEK_SET) == 0 && ReadExact(file, text, sizeof text);
    std::fclose(file);
    if (!read) return nullptr;
    std::memcpy(gSaveDescription, text, sizeof gSaveDescription);
    gSaveDescription[kSaveDescriptionSize - 1] = '\0';
    auto* block = static_cast<char*>(MEM_CALLOC(kSaveDescriptionSize, 1));
    if (block) std::memcpy(block, text, strnlen(text, kSaveDescriptionSize - 1));
    return block;
}
