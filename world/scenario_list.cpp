// The scenario lists of the selection screens, the reading of a scenario's
// head and description, the unit report and the scenario sweep.
#include "world/scenario_list.h"

#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/scenario_text.h"
#include "foundation/text_tables.h"
#include "net/saved_game.h"
#include "net/session.h"
#include "platform/files.h"
#include "world/scenario_load.h"
#include "world/unit_names.h"
#include "world/units.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

// Collects scenarios and saved network games into one title-sorted table and reads the small parts
// of a scenario file that the table needs. BuildScenarioList walks the folders and hands each file
// to AddScenarioEntry or AddSavedGameEntry, which fill the slot at gScenarioCount and advance the
// count only on success, so a rejected file leaves no gap. Slots own their strings: old ones are
// replaced when a slot is filled again, and slots above the count may still hold some until
// FreeScenarioList runs.
FileListRecord gFileList[kFileListSize];
int16_t gScenarioCount = 0;

void ResetScenarioListGlobals() {
    // The strings go first: the memset below wipes the only pointers to them.
    FreeScenarioList();
    std::memset(gFileList, 0, sizeof gFileList);
    gScenarioCount = 0;
}

namespace {

constexpr size_t kTitleSize = 256;

// Replaces an owned string of an entry by a copy of `text` (null when the
// copy cannot be made).
void StoreString(char** slot, const char* text, size_t length) {
    MemFree(*slot);
    *slot = static_cast<char*>(MEM_CALLOC(length + 1, 1));
    // The buffer is zeroed and one byte longer than the copy, so the result is terminated even
    // when `length` covers only part of `text`.
    if (*slot) std::memcpy(*slot, text, length);
}

bool AddScenarioEntry(const char* path, uint8_t players, const char* name, const char* folder) {
    // Only the first 410 bytes get filled, so nothing from `cells` onwards may be read from this
    // copy.
    ScenarioHeader head;
    if (!ReadScenarioInfo(path, &head)) return false;
    int count = 0;
    for (const ScenarioPlayer& side : head.sides) {
        if (side.race != 0) ++count;
    }
    // With `players` 0 neither test applies and hidden scenarios are listed too; with 2, a file
    // whose header has three races set is left out.
    if (players != 0 && (count != players || head.hiddenFromLists == 1)) return false;

    FileListRecord& entry = gFileList[gScenarioCount];
    std::memcpy(entry.sides, head.sides, sizeof entry.sides);

    char textPath[kPathMax];
    MakePathInDir(name, folder, textPath);
    SetLanguageExtension(textPath);
    char title[kTitleSize] = "";
    if (!ReadScenarioTitle(textPath, title) || !title[0]) return false;

    StoreString(&entry.fileName, name, std::strlen(name));
    StoreString(&entry.title, title, std::strlen(title));
    MemFree(entry.description);
    // This puts the description's folder flag into `source` for the moment; BuildScenarioList
    // overwrites it with the folder the file was found in.
    entry.description = LoadScenarioInfoText(path, &entry.source);
    ++gScenarioCount;
    entry.isSavedGame = 0;
    return true;
}

void AddSavedGameEntry(const char* path, uint8_t players, const char* name) {
    SaveGameInfo info;
    if (!ReadSaveGameInfo(path, &info)) return;
    int count = 0;
    for (const PlayerSlot& slot : info.players) {
        if (slot.active) ++count;
    }
    if (players != 0 && count != players) return;

    FileListRecord& entry = gFileList[gScenarioCount];
    const size_t length = std::strlen(name);
    StoreString(&entry.fileName, name, length);
    // The title is the file name without its four-character extension: "battle.msv" has 10
    // characters, so 6 are kept and "battle" remains.
    StoreString(&entry.title, name, length >= 4 ? length - 4 : 0);
    MemFree(entry.description);
    // StoreString frees what the slot points to, so the pointer just freed has to be cleared
    // before it is called again.
    entry.description = nullptr;
    // The length is bounded by the field, which may be filled to its end without a terminator.
    const size_t descriptionLength = strnlen(info.description, sizeof info.description);
    if (descriptionLength > 0) StoreString(&entry.description, info.description, descriptionLength);
    std::memset(entry.sides, 0, sizeof entry.sides);
    entry.source = LIST_SAVE_DIR;
    ++gScenarioCount;
    entry.isSavedGame = 1;
}

// A title is null when its copy could not be made; it then compares as an empty string and sorts
// to the front.
int CompareTitles(const char* a, const char* b) { return strcasecmp(a ? a : "", b ? b : ""); }

}  // namespace

uint8_t BuildScenarioList(uint8_t players) {
    gScenarioCount = 0;
    struct Folder {
        const char* path;
        const char* pattern;
        uint8_t source;
    };
    std::vector<Folder> folders = {{gScenarioDir, "*.scn", LIST_SCENARIO_DIR},
                                   {gUserScenarioDir, "*.scn", LIST_USER_SCENARIO_DIR}};
    if (gNetworkGame) folders.push_back({gSaveDir, "*.msv", LIST_SAVE_DIR});

    for (const Folder& folder : folders) {
        std::vector<plat::FindData> files;
        plat::FindFiles(folder.path, folder.pattern, &files);
        for (const plat::FindData& found : files) {
            // The list holds 200 entries: further files are not listed.
            if (gScenarioCount >= kFileListSize) break;
            if (found.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            char path[kPathMax];
            MakePathInDir(found.name.c_str(), folder.path, path);
            if (!path[0]) continue;
            if (folder.source == LIST_SAVE_DIR) {
                AddSavedGameEntry(path, players, found.name.c_str());
            } else if (AddScenarioEntry(path, players, found.name.c_str(), folder.path)) {
                // Must happen before the sort, while the new entry is still the last one.
                gFileList[gScenarioCount - 1].source = folder.source;
            }
        }
        // Sorts everything gathered so far, so the folders end up merged in one order; equal
        // titles keep the folder order above.
        SortFileList();
    }
    return static_cast<uint8_t>(folders.size());
}

void FreeScenarioList() {
    // Runs over the whole array rather than gScenarioCount, since a longer earlier list may have
    // left strings in higher slots. Nulling the pointers makes a second call harmless.
    for (FileListRecord& entry : gFileList) {
        MemFree(entry.title);
        MemFree(entry.fileName);
        MemFree(entry.description);
        entry.title = nullptr;
        entry.fileName = nullptr;
        entry.description = nullptr;
    }
}

void SortFileList() {
    const int count = gScenarioCount;
    for (int n = count; n >= 1; --n) {
        // The second condition keeps i + 1 inside the entries in use, because n starts at the
        // count itself. Swapping whole records moves the ownership of the strings along with them.
        for (int i = 0; i <= n && i + 1 < count; ++i) {
            if (CompareTitles(gFileList[i].title, gFileList[i + 1].title) > 0) {
                std::swap(gFileList[i], gFileList[i + 1]);
            }
        }
    }
}

bool ReadScenarioInfo(const char* path, void* buffer) {
    if (!buffer || !path) return false;
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) {
        DebugLog(0, "could not load %s scenario info file \n", path);
        return false;
    }
    // Read as one item of 410 bytes, so a shorter file yields 0 items and fails, though part of
    // the buffer may already be written.
    const bool read = std::fread(buffer, kScenarioListHead, 1, file) == 1;
    std::fclose(file);
    if (!read)
        DebugLog(kLogErrors, "could not load %s scenario info file: shorter than its %zu bytes\n", path,
                 kScenarioListHead);
    return read;
}

char* LoadScenarioInfoText(const char* path, uint8_t* outFlag) {
    if (!path) return nullptr;
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) return nullptr;
    if (std::fseek(file, offsetof(ScenarioHeader, descriptionName), SEEK_SET) != 0) {
        std::fclose(file);
        if (outFlag) *outFlag = 0;
        return nullptr;
    }
    // One zeroed byte more than the field, so a name that fills all 20 characters is still
    // terminated.
    char descriptionName[sizeof ScenarioHeader::descriptionName + 1] = {};
    uint8_t inUserDir = 0;
    const bool read = std::fread(descriptionName, sizeof ScenarioHeader::descriptionName, 1, file) == 1 &&
                      std::fread(&inUserDir, 1, 1, file) == 1;
    std::fclose(file);
    if (!read) return nullptr;

    uint32_t size = 0;
    char* text = nullptr;
    char name[kPathMax];
    // A text named after the scenario itself is preferred; the name stored in the header is used
    // only when that gives nothing.
    if (MakeScenarioTextName(path, "_d", name)) {
        text = static_cast<char*>(ReadWholeFile(name, READ_FULL_PATH, &size, nullptr));
    }
    if (!text && descriptionName[0]) {
        // The stored extension gives way to the one each branch needs: "battle.txt" becomes
        // "battle.ply" in the user-scenario folder.
        StripExtension(descriptionName);
        if (inUserDir == 1) {
            std::snprintf(name, sizeof name, "%s.ply", descriptionName);
            text = static_cast<char*>(ReadWholeFile(name, READ_USER_SCEN_DIR, &size, nullptr));
        } else {
            MakeLanguageFileName(descriptionName, name);
            text = static_cast<char*>(ReadWholeFile(name, READ_SCENARIO_DIR, &size, nullptr));
        }
    }
    if (outFlag) *outFlag = inUserDir;
    return text;
}

void WriteUnitReport() {
    char path[kPathMax];
    MakeProgramPath("report.txt", path);
    FILE* file = plat::OpenFile(path, "wb");
    if (!file) return;
    const std::string rule = std::string(52, '=') + "\r\n";
    for (int p = 0; p < kMaxPlayers; ++p) {
        std::fputs(rule.c_str(), file);
        std::fprintf(file, "PLAYER %d\r\n", p);
        std::fputs(rule.c_str(), file);
        // The widths match those of the unit rows below. They are minimums, so a longer name
        // shifts the rest of its row instead of being cut.
        std::fprintf(file, "%-30s%-30s%-5s%-5s%-10s\r\n", "UNIT NAME", "EQUIPMENT NAME", "X", "Y", "STRENGTH");
        for (const UnitRecord& unit : gUnits[p]) {
            if (unit.status == UNIT_FREE) continue;
            const char* name = GetUnitName(&unit);
            const char* className = GetUnitClassName(&unit);
            std::fprintf(file, "%-30s%-30s%-5d%-5d%-10d\r\n", name ? name : "", className ? className : "", unit.x,
                         unit.y, unit.curStrength);
        }
        std::fputs("\r\n\r\n", file);
    }
    std::fclose(file);
}

void LoadEveryScenario() {
    std::vector<plat::FindData> files;
    if (!plat::FindFiles(gScenarioDir, "*.scn", &files)) return;
    for (const plat::FindData& found : files) {
        if (found.attributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        char path[kPathMax];
        MakePathInDir(found.name.c_str(), gScenarioDir, path);
        // The result is ignored, so a scenario that fails does not stop the sweep. Without the map
        // option, maps are neither loaded nor tested here.
        if (path[0]) LoadScenario(path, 0, 0, 0, 0);
    }
}
