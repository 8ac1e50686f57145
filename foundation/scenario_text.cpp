// A scenario's text files: the map strings (section 4), the unit strings
// (section 6), the description and its raw copy, and the titled texts of the
// campaign list.
#include "foundation/scenario_text.h"

#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/text_scanner.h"
#include "foundation/text_tables.h"
#include "platform/files.h"

#include <cstring>
#include <string>

char gScenarioDescription[kScenarioDescriptionSize];
char* gTitledTextTitle = nullptr;
char* gTitledTextBody = nullptr;

void ResetScenarioTextGlobals() {
    std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
    MemFree(gTitledTextTitle);
    MemFree(gTitledTextBody);
    gTitledTextTitle = nullptr;
    gTitledTextBody = nullptr;
}

namespace {

constexpr size_t kEntryCap = 255;

void ReleaseSection(int32_t section) {
    for (char*& text : gGlobalText[section]) {
        MemFree(text);
        text = nullptr;
    }
}

// Fills `section` from slot 0 with the entries of a string file. More entries
// than the section's 100 slots refuse the file: the slots filled so far stay.
uint8_t ReadStringFile(const char* name, int32_t section, const char* what) {
    uint32_t size = 0;
    auto* data = static_cast<uint8_t*>(ReadWholeFile(name, READ_FULL_PATH, &size, nullptr));
    if (!data) {
        DebugLog(kLogErrors, "Failed to read and allocate buffer for %s\n", name);
        return 0;
    }
    size_t position = 0;
    TextEntry entry;
    int slot = 0;
    uint8_t result = 1;
    while (NextTextEntry(data, size, &position, kEntryCap, &entry)) {
        if (slot >= kGlobalTextSlots) {
            DebugLog(0, "LoadScenarioText: too many entries \n");
            result = 0;
            break;
        }
        char* text = static_cast<char*>(MEM_CALLOC(entry.length + 1, 1));
        if (!text) {
            DebugLog(0, "InitGlobalText : failed to load scenario %s text \n", what);
            result = 0;
            break;
        }
        std::memcpy(text, data + entry.start, entry.length);
        gGlobalText[section][slot++] = text;
    }
    MemFree(data);
    return result;
}

// Writes `lines` to `path` through a temporary file put in its place at the
// end, so a failed write keeps the old file. Each line ends in CR LF.
bool WriteTextFile(const char* path, const std::string& text) {
    const std::string temporary = std::string(path) + ".tmp";
    FILE* file = plat::OpenFile(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0) written = false;
    if (!written || !plat::MoveFileReplace(temporary.c_str(), path)) {
        plat::DeleteFile(temporary.c_str());
        return false;
    }
    return true;
}

// The lines of a section in slot order. An empty slot before a later text
// is written as a released slot, so every text keeps its number when read
// back; nothing is written after the last text. A section without text is
// one line break, since an empty file could not be read.
std::string SectionLines(int32_t section) {
    int last = -1;
    for (int i = 0; i < kGlobalTextSlots; ++i) {
        if (gGlobalText[section][i]) last = i;
    }
    if (last < 0) return "\r\n";
    std::string text;
    for (int i = 0; i <= last; ++i) {
        const char* entry = gGlobalText[section][i];
        text += entry ? entry : kFreeTextMarker;
        text += "\r\n";
    }
    return text;
}

// The description up to its NUL, each line feed written as CR LF.
std::string DescriptionText() {
    std::string text;
    for (size_t i = 0; i < sizeof gScenarioDescription && gScenarioDescription[i]; ++i) {
        if (gScenarioDescription[i] == '\n') text += '\r';
        text += gScenarioDescription[i];
    }
    return text;
}

}  // namespace

bool MakeScenarioTextName(const char* scenarioPath, const char* suffix, char* out) {
    if (!out) return false;
    out[0] = '\0';
    if (!scenarioPath || !suffix) return false;
    // The language extension (4) and the suffix (2) must fit.
    const size_t length = std::strlen(scenarioPath);
    if (length + 6 >= static_cast<size_t>(kPathMax)) return false;
    std::memcpy(out, scenarioPath, length + 1);
    SetLanguageExtension(out);
    RemoveNameSuffix(out);
    InsertNameSuffix(out, suffix);
    return out[0] != '\0';
}

void FreeScenarioText() {
    ReleaseSection(kScenarioTextSection);
    ReleaseSection(kScenarioUnitSection);
}

void InitScenarioUnitText() {
    char*& slot = gGlobalText[kScenarioUnitSection][0];
    MemFree(slot);
    slot = static_cast<char*>(MEM_CALLOC(6, 1));
    if (slot) std::memcpy(slot, "dummy", 5);
}

uint8_t LoadScenarioText(const char* scenarioPath) {
    FreeScenarioText();
    char name[kPathMax];
    if (!MakeScenarioTextName(scenarioPath, "_m", name) || !ReadStringFile(name, kScenarioTextSection, "map")) {
        return 0;
    }
    if (!MakeScenarioTextName(scenarioPath, "_u", name) || !ReadStringFile(name, kScenarioUnitSection, "unit")) {
        return 0;
    }
    DebugLog(kLogNotes, "Scenario Text Loaded\n");
    return 1;
}

uint8_t SaveScenario(char* path) {
    if (!path) return 1;
    char scenario[kPathMax];
    std::strncpy(scenario, path, sizeof scenario - 1);
    scenario[sizeof scenario - 1] = '\0';

    char name[kPathMax];
    if (!MakeScenarioTextName(scenario, "_m", name) || !WriteTextFile(name, SectionLines(kScenarioTextSection))) {
        DebugLog(0, "SaveScenario : Unable to save scenario map strings.\n");
    }
    if (!MakeScenarioTextName(scenario, "_u", name) || !WriteTextFile(name, SectionLines(kScenarioUnitSection))) {
        DebugLog(0, "SaveScenario : Unable to save scenario unit strings.\n");
    }
    const bool named = MakeScenarioTextName(scenario, "_d", name);
    if (!named || !WriteTextFile(name, DescriptionText())) {
        DebugLog(0, "SaveScenario : Unable to save scenario description.\n");
    }
    if (named) std::memcpy(path, name, std::strlen(name) + 1);
    return 1;
}

uint8_t WriteScenarioDescription(const char* path) {
    if (!path) return 0;
    FILE* file = CreateFileForWrite(path);
    if (!file) return 0;
    const bool written =
        std::fwrite(gScenarioDescription, 1, sizeof gScenarioDescription, file) == sizeof gScenarioDescription;
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 1 : 0;
}

uint8_t ReadScenarioTitle(const char* scenarioPath, char* outTitle) {
    if (!outTitle) return 0;
    char name[kPathMax];
    if (!MakeScenarioTextName(scenarioPath, "_m", name)) return 0;
    uint32_t size = 0;
    auto* data = static_cast<uint8_t*>(ReadWholeFile(name, READ_FULL_PATH, &size, nullptr));
    if (!data) return 0;
    size_t position = 0;
    TextEntry entry;
    if (NextTextEntry(data, size, &position, kEntryCap, &entry)) {
        std::memcpy(outTitle, data + entry.start, entry.length);
        outTitle[entry.length] = '\0';
    }
    MemFree(data);
    return 1;
}

uint8_t LoadTitledText(const char* path) {
    gTitledTextTitle = nullptr;
    gTitledTextBody = nullptr;
    if (!path || std::strlen(path) + 4 >= static_cast<size_t>(kPathMax)) return 0;
    char name[kPathMax];
    std::memcpy(name, path, std::strlen(path) + 1);
    SetLanguageExtension(name);
    uint32_t size = 0;
    auto* data = static_cast<uint8_t*>(ReadWholeFile(name, READ_FULL_PATH, &size, nullptr));
    if (!data) return 0;

    size_t titleLength = 0;
    while (titleLength < size && titleLength < kEntryCap && IsPrintableTextByte(data[titleLength])) ++titleLength;
    if (titleLength > 0) {
        gTitledTextTitle = static_cast<char*>(MEM_CALLOC(titleLength + 1, 1));
        if (!gTitledTextTitle) {
            DebugLog(0, "InitGlobalText : failed to load generic text \n");
            MemFree(data);
            return 0;
        }
        std::memcpy(gTitledTextTitle, data, titleLength);
    }
    const size_t bodyLength = size - titleLength;
    if (bodyLength > 0) {
        gTitledTextBody = static_cast<char*>(MEM_CALLOC(bodyLength + 1, 1));
        if (gTitledTextBody) std::memcpy(gTitledTextBody, data + titleLength, bodyLength);
    }
    MemFree(data);
    return 1;
}
