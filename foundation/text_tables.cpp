// Text tables: loaders of the text files of the program folder, the reusable
// slots of the global text sections and their release.
#include "foundation/text_tables.h"

#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/text_scanner.h"
#include "platform/files.h"

#include <cstdio>
#include <cstring>
#include <string>

int32_t gLanguage = 9;
char* gGlobalText[kGlobalTextSections][kGlobalTextSlots];
char* gGuiText[408];
char* gThaumerText[14];
char* gLoadSaveText[31];
char* gVictoryInfoText = nullptr;
char* gSpecialNames[79];
char* gSpecialDescriptions[79];
char* gStrategyNames[12];
char* gStrategyDescriptions[12];
char* gEncyclopediaText[100];
int16_t gEquipNameCount = 0;
int16_t gTipCount = 0;

namespace {

constexpr size_t kEntryCap = 255;
constexpr size_t kLongEntryCap = 510;
constexpr size_t kNoCap = 0;
constexpr uint32_t kVictoryChunk = 2000;

enum class ScanResult { Done, TooMany, NoMemory };

// A text file read whole, released when it goes out of scope. A file that
// cannot be read (missing, empty or unreadable) is reported to the debugger.
class TextFile {
public:
    TextFile(const char* name, int32_t kind) {
        data_ = static_cast<uint8_t*>(ReadWholeFile(name, kind, &size_, nullptr));
        if (!data_) DebugOutput("failure to load %s \n", name);
    }
    ~TextFile() { MemFree(data_); }
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    bool Loaded() const { return data_ != nullptr; }
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

private:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
};

// The file name of a text table of the program folder in the current language.
std::string TableFileName(const char* base) {
    char name[kPathMax];
    MakeLanguageFileName(base, name);
    return name;
}

void ReleaseSlot(char** slot) {
    MemFree(*slot);
    *slot = nullptr;
}

void ReleaseSlots(char** slots, int count) {
    for (int i = 0; i < count; ++i) ReleaseSlot(&slots[i]);
}

// Copies an entry of the file into its own allocation in the slot.
bool StoreEntry(const TextFile& file, const TextEntry& entry, char** slot) {
    auto* text = static_cast<char*>(MemCalloc(static_cast<uint32_t>(entry.length) + 1, 1, __LINE__, __FILE__));
    if (!text) return false;
    std::memcpy(text, file.Data() + entry.start, entry.length);
    MemFree(*slot);
    *slot = text;
    return true;
}

// Fills slots[first .. count-1] with the next entries of the file; the entry
// after the last slot is one too many. `*filled` counts the slots filled.
ScanResult ScanEntries(const TextFile& file, size_t* position, size_t cap, char** slots, int first, int count,
                       int* filled) {
    *filled = 0;
    TextEntry entry{};
    while (NextTextEntry(file.Data(), file.Size(), position, cap, &entry)) {
        const int slot = first + *filled;
        if (slot >= count) return ScanResult::TooMany;
        if (!StoreEntry(file, entry, &slots[slot])) return ScanResult::NoMemory;
        ++*filled;
    }
    return ScanResult::Done;
}

// Stops the scan of the next part before its first entry when the slots are
// full, so the caller may go on with another table.
ScanResult ScanPart(const TextFile& file, size_t* position, size_t cap, char** slots, int count) {
    int filled = 0;
    TextEntry entry{};
    while (filled < count) {
        size_t next = *position;
        if (!NextTextEntry(file.Data(), file.Size(), &next, cap, &entry)) break;
        if (!StoreEntry(file, entry, &slots[filled])) return ScanResult::NoMemory;
        ++filled;
        *position = next;
    }
    return ScanResult::Done;
}

// Reports a scan that failed; true when it did not.
bool ReportScan(ScanResult result, const char* loader) {
    switch (result) {
        case ScanResult::Done:
            return true;
        case ScanResult::TooMany:
            DebugLog(0, "%s: too many entries \n", loader);
            return false;
        case ScanResult::NoMemory:
            DebugLog(0, "%s : failed to load generic text \n", loader);
            return false;
    }
    return false;
}

// Loads one single table from slot 0 upwards.
uint8_t LoadSingleTable(const char* base, const char* loader, char** slots, int count, size_t cap,
                        int* filled = nullptr) {
    const TextFile file(TableFileName(base).c_str(), READ_PROGRAM_DIR);
    if (!file.Loaded()) return 0;
    size_t position = 0;
    int got = 0;
    const ScanResult result = ScanEntries(file, &position, cap, slots, 0, count, &got);
    if (filled) *filled = got;
    return ReportScan(result, loader) ? 1 : 0;
}

// Loads a file of names followed by their descriptions.
uint8_t LoadNamesAndDescriptions(const char* base, const char* loader, char** names, char** descriptions, int count) {
    const TextFile file(TableFileName(base).c_str(), READ_PROGRAM_DIR);
    if (!file.Loaded()) return 0;
    size_t position = 0;
    ScanResult result = ScanPart(file, &position, kLongEntryCap, names, count);
    if (result == ScanResult::Done) {
        int filled = 0;
        result = ScanEntries(file, &position, kLongEntryCap, descriptions, 0, count, &filled);
    }
    return ReportScan(result, loader) ? 1 : 0;
}

bool IsFreeMarker(const char* text) { return text && std::strcmp(text, kFreeTextMarker) == 0; }

bool ValidSection(int32_t section) { return section >= 0 && section < kGlobalTextSections; }

}  // namespace

void MakeLanguageFileName(const char* base, char* out) {
    if (!base || !out) return;
    const char* extension = ".txt";
    if (gLanguage == 7) extension = ".deu";
    if (gLanguage == 12) extension = ".fra";
    const int length = std::snprintf(out, kPathMax, "%s%s", base, extension);
    if (length < 0 || length >= kPathMax) out[0] = '\0';
}

uint8_t InitGlobalText() {
    FreeAllText();
    struct Section {
        int section;
        const char* base;
    };
    const Section sections[] = {{0, "DemoEqp"}, {2, "names"}, {3, "misc"}, {7, "tips97"}};
    for (const Section& s : sections) {
        int filled = 0;
        if (!LoadSingleTable(s.base, "InitGlobalText", gGlobalText[s.section], kGlobalTextSlots, kEntryCap, &filled)) {
            return 0;
        }
        if (s.section == 0) gEquipNameCount = static_cast<int16_t>(filled);
        if (s.section == 7) gTipCount = static_cast<int16_t>(filled);
    }
    return 1;
}

uint8_t InitGuiText() { return LoadSingleTable("DemoGui", "InitGuiText", gGuiText, 408, kEntryCap); }

uint8_t InitThaumerText() { return LoadSingleTable("thaumer", "InitThaumerText", gThaumerText, 14, kEntryCap); }

uint8_t InitLoadSaveText() { return LoadSingleTable("loadsave", "InitLoadSaveText", gLoadSaveText, 31, kEntryCap); }

uint8_t InitDescriptionText() {
    return LoadNamesAndDescriptions("KstSpec", "InitDescriptionText", gSpecialNames, gSpecialDescriptions, 79);
}

uint8_t InitStrategyText() {
    return LoadNamesAndDescriptions("KstStrat", "InitStrategyText", gStrategyNames, gStrategyDescriptions, 12);
}

uint8_t InitVictoryInfoText() {
    ReleaseSlot(&gVictoryInfoText);
    const TextFile file(TableFileName("victory").c_str(), READ_PROGRAM_DIR);
    if (!file.Loaded()) return 0;
    // The text is the first chunk of the file's bytes as they are, up to a NUL.
    const size_t chunk = file.Size() < kVictoryChunk ? file.Size() : kVictoryChunk;
    const void* nul = std::memchr(file.Data(), 0, chunk);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - file.Data()) : chunk;
    gVictoryInfoText = static_cast<char*>(MemCalloc(static_cast<uint32_t>(length) + 1, 1, __LINE__, __FILE__));
    const bool tooLong = file.Size() > kVictoryChunk;
    if (gVictoryInfoText) std::memcpy(gVictoryInfoText, file.Data(), length);
    if (!gVictoryInfoText) {
        DebugLog(0, "InitVictoryInfoText : failed to load generic text \n");
        return 0;
    }
    if (tooLong) {
        DebugLog(0, "InitVictoryInfoText: too many entries \n");
        return 0;
    }
    return 1;
}

uint8_t InitEncyclopediaText() {
    const TextFile file(TableFileName("demopedia").c_str(), READ_PROGRAM_DIR);
    if (!file.Loaded()) return 0;
    size_t position = 0;
    int filled = 0;
    // Articles fill slots 1 to 99; slot 0 stays empty.
    const ScanResult result = ScanEntries(file, &position, kNoCap, gEncyclopediaText, 1, 100, &filled);
    return ReportScan(result, "InitEncyclopediaText") ? 1 : 0;
}

uint8_t LoadEquipmentNameText(const char* path) {
    ReleaseSlots(gGlobalText[0], kGlobalTextSlots);
    if (!path) return 0;
    const TextFile file(path, READ_FULL_PATH);
    if (!file.Loaded()) return 0;
    size_t position = 0;
    int filled = 0;
    // Names past the table's 100 slots are not taken.
    const ScanResult result = ScanEntries(file, &position, kEntryCap, gGlobalText[0], 0, kGlobalTextSlots, &filled);
    gEquipNameCount = static_cast<int16_t>(filled);
    return ReportScan(result, "LoadEquipmentNameText") ? 1 : 0;
}

void WriteEquipmentNameText(const char* path) {
    if (!path || !path[0]) return;
    // Written beside the old file and put in its place at the end, so a
    // failed write keeps the previous names.
    const std::string temporary = std::string(path) + ".new";
    FILE* file = plat::OpenFile(temporary.c_str(), "wb");
    if (!file) return;
    int count = gEquipNameCount;
    if (count < 0) count = 0;
    if (count > kGlobalTextSlots) count = kGlobalTextSlots;
    bool written = true;
    for (int i = 0; i < count; ++i) {
        // A record without a name keeps its line with a blank, so the names
        // after it keep their numbers.
        const char* name = gGlobalText[0][i] && gGlobalText[0][i][0] ? gGlobalText[0][i] : " ";
        if (std::fputs(name, file) < 0 || std::fputs("\r\n", file) < 0) written = false;
    }
    if (std::fclose(file) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) plat::DeleteFile(temporary.c_str());
}

int16_t AllocGlobalTextEntry(int32_t section, int16_t size) {
    if (!ValidSection(section)) return -1;
    char** slots = gGlobalText[section];
    int chosen = -1;
    int firstEmpty = -1;
    for (int i = 0; i < kGlobalTextSlots; ++i) {
        if (IsFreeMarker(slots[i])) {
            ReleaseSlot(&slots[i]);
            chosen = i;
            break;
        }
        if (!slots[i] && firstEmpty < 0) firstEmpty = i;
    }
    if (chosen < 0) chosen = firstEmpty;
    if (chosen < 0 || size <= 0) return -1;
    slots[chosen] = static_cast<char*>(MemCalloc(static_cast<uint32_t>(size), 1, __LINE__, __FILE__));
    return slots[chosen] ? static_cast<int16_t>(chosen) : -1;
}

void FreeGlobalTextEntry(int32_t section, int32_t slot) {
    if (!ValidSection(section) || slot < 0 || slot >= kGlobalTextSlots) return;
    char*& text = gGlobalText[section][slot];
    if (!text) return;
    ReleaseSlot(&text);
    text = static_cast<char*>(MemCalloc(7, 1, __LINE__, __FILE__));
    if (text) std::memcpy(text, kFreeTextMarker, std::strlen(kFreeTextMarker));
}

int16_t CountGlobalTextEntries(int32_t section) {
    if (!ValidSection(section)) return 0;
    int16_t count = 0;
    for (char* text : gGlobalText[section]) {
        if (text) ++count;
    }
    return count;
}

void FreeAllText() {
    for (auto& section : gGlobalText) ReleaseSlots(section, kGlobalTextSlots);
    ReleaseSlots(gGuiText, 408);
    ReleaseSlots(gEncyclopediaText, 100);
    ReleaseSlots(gThaumerText, 14);
    ReleaseSlots(gLoadSaveText, 31);
    ReleaseSlots(gSpecialNames, 79);
    ReleaseSlots(gSpecialDescriptions, 79);
    ReleaseSlots(gStrategyNames, 12);
    ReleaseSlots(gStrategyDescriptions, 12);
}

void ResetTextGlobals() {
    FreeAllText();
    ReleaseSlot(&gVictoryInfoText);
    gLanguage = 9;
    gEquipNameCount = 0;
    gTipCount = 0;
}
