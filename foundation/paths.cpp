// Data folders, path builders, file helpers, file-name helpers, directory
// listings and the unit icon-name dictionary.
#include "foundation/paths.h"

#include "foundation/debug.h"
#include "foundation/memory.h"
#include "foundation/text_scanner.h"
#include "foundation/text_tables.h"
#include "platform/files.h"
#include "platform/window.h"
#include "world/equipment.h"

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <vector>

char gProgramDir[kPathMax];
char gSaveDir[kPathMax];
char gUserScenarioDir[kPathMax];
char gScenarioDir[kPathMax];
char gMp3Dir[kPathMax];
char gWavDir[kPathMax];
char gMovieDir[kPathMax];
char gArmyDir[kPathMax];
char gMapDir[kPathMax];
// Borrowed pointers into the folder buffers above, indexed by save kind; they are never freed.
char* gSaveKindDirs[7];
char gCdDriveLetter = 'C';

// Kept sorted without regard to case, since FindShapeName searches it by halves. Each slot holds
// 10 characters and a NUL. A name's position also serves as its shape index.
char gShapeNames[kMaxShapeNames][11];
int16_t gShapeNameCount = 0;

void ResetPathGlobals() {
    for (char* folder :
         {gProgramDir, gSaveDir, gUserScenarioDir, gScenarioDir, gMp3Dir, gWavDir, gMovieDir, gArmyDir, gMapDir}) {
        std::memset(folder, 0, kPathMax);
    }
    for (char*& folder : gSaveKindDirs) folder = nullptr;
    gCdDriveLetter = 'C';
    std::memset(gShapeNames, 0, sizeof gShapeNames);
    gShapeNameCount = 0;
}

namespace {

constexpr const char* kUnitIconNameFile = "demounit.txt";
// Leaves the last byte of iconName for the terminating NUL.
constexpr size_t kIconNameLength = sizeof(EquipRecord::iconName) - 1;  // 5 characters
constexpr int kMaxIconEntries = kMaxEquipment - 1;                     // records 1 to 99
constexpr size_t kIconEntryCap = 255;

// Formats into a path buffer of kPathMax bytes; a path that does not fit
// leaves the buffer empty, so using it fails cleanly.
__attribute__((format(printf, 2, 3))) bool FormatPath(char* out, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf returns the length the whole text needs, even when it was cut short, so a result
    // of kPathMax or more means truncation.
    const int length = std::vsnprintf(out, kPathMax, format, args);
    va_end(args);
    if (length < 0 || length >= kPathMax) {
        out[0] = '\0';
        return false;
    }
    return true;
}

// Adds no separator: `folder` must already end in a backslash, as the folders built by
// InitGamePaths do. A null folder or name gives an empty path.
void BuildPath(const char* folder, const char* name, char* out) {
    if (!out) return;
    if (!folder || !name) {
        out[0] = '\0';
        return;
    }
    FormatPath(out, "%s%s", folder, name);
}

// The start of the name part of a path (after its last backslash).
char* NamePart(char* path) {
    char* slash = std::strrchr(path, '\\');
    return slash ? slash + 1 : path;
}

// The last "." of the name part, or null: a dot in a folder name is no extension.
char* ExtensionDot(char* path) { return std::strrchr(NamePart(path), '.'); }

// Appends a text in place to a path buffer of kPathMax bytes; nothing when it does not fit.
void AppendToPath(char* path, const char* text) {
    const size_t length = std::strlen(path);
    const size_t extra = std::strlen(text);
    // The strict comparison leaves room for the NUL, which the extra + 1 copies along with the
    // text.
    if (length + extra < static_cast<size_t>(kPathMax)) std::memcpy(path + length, text, extra + 1);
}

bool FolderHasFile(const char* folder, const char* pattern) {
    std::vector<plat::FindData> found;
    if (!plat::FindFiles(folder, pattern, &found)) return false;
    for (const plat::FindData& data : found) {
        // Matching folders do not count, only a plain file.
        if (!(data.attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    }
    return false;
}

void ChooseCdDrive() {
    gCdDriveLetter = 'C';
    bool found = false;
    for (char letter = 'C'; letter <= 'Y'; ++letter) {
        if (plat::GetDriveType(letter) != DRIVE_CDROM) continue;
        char soundFolder[16];
        std::snprintf(soundFolder, sizeof(soundFolder), "%c:\\sound\\", letter);
        // The first CD drive is taken as it is; a later one replaces it only if its sound folder
        // holds a .mus file. With CD drives D and E, E wins if it has such a file, otherwise D
        // stays. Among several later matches the last wins, and with no CD drive the letter
        // remains 'C'.
        if (!found || FolderHasFile(soundFolder, "*.mus")) gCdDriveLetter = letter;
        found = true;
    }
}

void CreateFolder(const char* folder) {
    // Works on a copy because the trailing backslash is cut off before the call, while the global
    // folder must keep it for BuildPath.
    char path[kPathMax];
    std::snprintf(path, sizeof(path), "%s", folder);
    const size_t length = std::strlen(path);
    if (length == 0) return;
    path[length - 1] = '\0';
    plat::CreateDirectory(path);
}

unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Case-insensitive order of a name and a dictionary name of at most 11 bytes.
int CompareShapeName(const char* name, const char* entry) {
    for (size_t i = 0;; ++i) {
        const unsigned char a = FoldCase(static_cast<unsigned char>(name[i]));
        // A slot may fill all 11 bytes, so reading past it yields 0 as if a NUL stood there. A
        // longer name then compares greater.
        const unsigned char b = i < sizeof(gShapeNames[0]) ? FoldCase(static_cast<unsigned char>(entry[i])) : 0;
        if (a != b) return a < b ? -1 : 1;
        if (a == 0) return 0;
    }
}

// Inserts a name at its sorted position and ignores empty names and duplicates. Each insertion
// moves the later names up by one, so positions found earlier may no longer be right.
void AddShapeName(const char* name) {
    if (!name || name[0] == '\0') return;
    int16_t position = 0;
    // On a miss, `position` is the slot where the name belongs, which the insertion below uses
    // directly.
    if (FindShapeName(name, &position)) return;
    // The dictionary stops growing when it is full.
    if (gShapeNameCount >= kMaxShapeNames) return;
    std::memmove(gShapeNames[position + 1], gShapeNames[position],
                 sizeof(gShapeNames[0]) * static_cast<size_t>(gShapeNameCount - position));
    std::snprintf(gShapeNames[position], sizeof(gShapeNames[0]), "%s", name);
    ++gShapeNameCount;
}

// The position of a fallback name, kept inside the unit shape tables.
int16_t FallbackPosition(const char* name) {
    int16_t position = 0;
    FindShapeName(name, &position);
    // A missing name yields its insertion position, which can equal kMaxShapeNames when the
    // dictionary is full; the clamp keeps it a valid index.
    return position < kMaxShapeNames ? position : static_cast<int16_t>(kMaxShapeNames - 1);
}

}  // namespace

// Sets up the folder globals in order of dependence: the CD letter first, as the map folder may
// need it, then the program folder, on which the others are built. Returns 0 when the program's
// own path cannot be had, leaving the folders unset.
uint8_t InitGamePaths() {
    ChooseCdDrive();

    char program[kPathMax];
    const DWORD length = plat::GetModuleFileName(nullptr, program, sizeof(program));
    // A length that fills the buffer is treated as a truncated path.
    if (length == 0 || length >= sizeof(program) - 1) return 0;
    program[length] = '\0';
    *NamePart(program) = '\0';
    std::snprintf(gProgramDir, sizeof(gProgramDir), "%s", program);

    FormatPath(gSaveDir, "%ssave\\", gProgramDir);
    FormatPath(gUserScenarioDir, "%suserscen\\", gProgramDir);
    FormatPath(gScenarioDir, "%sscenario\\", gProgramDir);
    FormatPath(gMp3Dir, "%smp3s\\", gProgramDir);
    FormatPath(gWavDir, "%swavs\\", gProgramDir);
    FormatPath(gMovieDir, "%s", gProgramDir);
    FormatPath(gArmyDir, "%ssave\\armies\\", gProgramDir);
    for (int kind = 0; kind <= 4; ++kind) gSaveKindDirs[kind] = gSaveDir;
    gSaveKindDirs[5] = gUserScenarioDir;
    gSaveKindDirs[6] = gArmyDir;

    // gArmyDir lies inside gSaveDir, so the parent is created first.
    CreateFolder(gSaveDir);
    CreateFolder(gUserScenarioDir);
    CreateFolder(gArmyDir);

    char programMaps[kPathMax];
    // Maps beside the program take precedence, but only if at least one .s16 file is there;
    // otherwise they are read from the chosen CD drive.
    if (FormatPath(programMaps, "%smap\\", gProgramDir) && FolderHasFile(programMaps, "*.s16")) {
        FormatPath(gMapDir, "%s", programMaps);
    } else {
        FormatPath(gMapDir, "%c:\\map\\", gCdDriveLetter);
    }
    return 1;
}

void MakeProgramPath(const char* name, char* out) { BuildPath(gProgramDir, name, out); }
void MakeMapPath(const char* name, char* out) { BuildPath(gMapDir, name, out); }
void MakeScenarioPath(const char* name, char* out) { BuildPath(gScenarioDir, name, out); }
void MakeMoviePath(const char* name, char* out) { BuildPath(gMovieDir, name, out); }
void MakeArmyPath(const char* name, char* out) { BuildPath(gArmyDir, name, out); }
void MakeSavePath(const char* name, char* out) { BuildPath(gSaveDir, name, out); }
void MakeUserScenPath(const char* name, char* out) { BuildPath(gUserScenarioDir, name, out); }
void MakeMp3Path(const char* name, char* out) { BuildPath(gMp3Dir, name, out); }
void MakeWavPath(const char* name, char* out) { BuildPath(gWavDir, name, out); }
void MakePathInDir(const char* name, const char* folder, char* out) { BuildPath(folder, name, out); }

// Falls back to read-only when the file cannot be opened for update, so a non-null result does not
// promise that writing works. Neither mode creates a missing file.
FILE* OpenFileRW(const char* path) {
    if (!path || !path[0]) return nullptr;
    FILE* file = plat::OpenFile(path, "r+b");
    return file ? file : plat::OpenFile(path, "rb");
}

// Uses "r+b" and a seek rather than "ab": a missing file is not created, and the caller may still
// seek back and overwrite earlier bytes.
FILE* OpenFileForAppend(const char* path) {
    if (!path || !path[0]) return nullptr;
    FILE* file = plat::OpenFile(path, "r+b");
    if (file && std::fseek(file, 0, SEEK_END) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

// Truncates an existing file. On failure it shows a message box itself and returns null;
// `shownPath` only replaces the path in that message.
FILE* CreateFileForWrite(const char* path, const char* shownPath) {
    FILE* file = (path && path[0]) ? plat::OpenFile(path, "wb") : nullptr;
    if (!file) {
        if (!shownPath) shownPath = path ? path : "";
        char text[kPathMax + 32];
        std::snprintf(text, sizeof(text), "unable to create %s \n", shownPath);
        plat::MessageBox(nullptr, text, "ERROR", MB_OK);
    }
    return file;
}

// Reads a file into the caller's buffer, or into a new block that the caller gives back with
// MemFree. Returns null on any failure. `outSize` is written before the read, so it can be set
// even when null comes back.
void* ReadWholeFile(const char* name, int32_t kind, uint32_t* outSize, void* buffer, uint32_t capacity) {
    if (!name) return nullptr;
    char path[kPathMax];
    switch (kind) {
        case READ_MAP_DIR:
            MakeMapPath(name, path);
            break;
        case READ_PROGRAM_DIR:
            MakeProgramPath(name, path);
            break;
        case READ_SCENARIO_DIR:
            MakeScenarioPath(name, path);
            break;
        case READ_SAVE_DIR:
            MakeSavePath(name, path);
            break;
        case READ_USER_SCEN_DIR:
            MakeUserScenPath(name, path);
            break;
        default:
            // Any other kind takes `name` as a complete path.
            FormatPath(path, "%s", name);
            break;
    }
    if (!path[0]) return nullptr;
    // Data files are only read, so a read-only file is read too.
    FILE* file = plat::OpenFile(path, "rb");
    if (!file) return nullptr;

    const int64_t size = plat::FileSize(file);
    // Empty files count as failures. The upper limit keeps bytes + 1 below from wrapping, and a
    // caller's buffer must hold the whole file, as nothing is read in part.
    if (size <= 0 || size >= int64_t{UINT32_MAX} || (buffer && size > int64_t{capacity})) {
        std::fclose(file);
        return nullptr;
    }
    const auto bytes = static_cast<uint32_t>(size);
    if (outSize) *outSize = bytes;

    void* data = buffer;
    if (!data) {
        // The extra zeroed byte terminates the data, so text can be scanned as a string. A
        // caller's own buffer gets no such byte.
        data = MemCalloc(bytes + 1, 1, __LINE__, __FILE__);
        if (!data) {
            std::fclose(file);
            return nullptr;
        }
    }
    if (std::fread(data, 1, bytes, file) != bytes) {
        if (!buffer) MemFree(data);
        std::fclose(file);
        return nullptr;
    }
    std::fclose(file);
    return data;
}

void StripExtension(char* name) {
    if (!name) return;
    if (char* dot = ExtensionDot(name)) *dot = '\0';
}

void SetLanguageExtension(char* name) {
    if (!name) return;
    StripExtension(name);
    // Built in a separate buffer so that an empty result does not wipe out the name; the name then
    // just stays without its extension. `name` needs room for kPathMax bytes.
    char withExtension[kPathMax];
    MakeLanguageFileName(name, withExtension);
    if (withExtension[0]) std::memcpy(name, withExtension, std::strlen(withExtension) + 1);
}

// Replaces any extension with .map in place. `name` must be a buffer of kPathMax bytes; if the
// extension does not fit, the name is left bare.
void AppendMapExtension(char* name) {
    if (!name) return;
    StripExtension(name);
    AppendToPath(name, ".map");
    DebugLog(kLogNotes, "File after map extension is %s\n", name);
}

void RemoveNameSuffix(char* name) {
    if (!name) return;
    char* part = NamePart(name);
    char* dot = std::strrchr(part, '.');
    // Removes an underscore and one character before the dot: "scen_a.map" becomes "scen.map".
    // "_a.map" has its dot at index 2 and is left alone, so the name part never ends up empty.
    if (!dot || dot - part <= 2 || dot[-2] != '_') return;
    std::memmove(dot - 2, dot, std::strlen(dot) + 1);
}

// The reverse of RemoveNameSuffix: "scen.map" with "_a" becomes "scen_a.map". Only the first two
// characters of the suffix are used, a name without an extension is unchanged, and the buffer must
// have two bytes to spare.
void InsertNameSuffix(char* name, const char* suffix) {
    if (!name || !suffix || !suffix[0] || !suffix[1]) return;
    char* dot = ExtensionDot(name);
    if (!dot) return;
    std::memmove(dot + 2, dot, std::strlen(dot) + 1);
    dot[0] = suffix[0];
    dot[1] = suffix[1];
}

uint8_t GetFileNamePart(const char* path, char* outName) {
    if (!path || !outName) return 1;
    const char* slash = std::strrchr(path, '\\');
    const char* part = slash ? slash + 1 : path;
    // memmove allows outName to be the same buffer as path.
    std::memmove(outName, part, std::strlen(part) + 1);
    return 1;
}

// Fills `entries` from the start and returns how many were used. The array must be zeroed or hold
// an earlier listing, because old names are freed before being replaced. The caller releases the
// names with FreeFileList.
int16_t ListDirectoryFiles(DirFileEntry* entries, const char* folder, const char* pattern, uint8_t foldersOnly,
                           int32_t capacity) {
    if (!entries || !folder || !pattern || capacity <= 0) return 0;
    std::vector<plat::FindData> found;
    if (!plat::FindFiles(folder, pattern, &found) || found.empty()) {
        DebugLog(kLogNotes, "No %s files \n", pattern);
        return 0;
    }
    // The count is returned as int16_t, so larger capacities are cut to 32767.
    const int32_t limit = capacity < INT16_MAX ? capacity : INT16_MAX;
    int16_t count = 0;
    for (const plat::FindData& data : found) {
        if (count >= limit) break;
        const bool isFolder = (data.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (foldersOnly && !isFolder) continue;
        if (data.name == "." || data.name == "..") continue;

        DirFileEntry& entry = entries[count];
        MemFree(entry.name);
        entry.name = static_cast<char*>(MemCalloc(static_cast<uint32_t>(data.name.size()) + 1, 1, __LINE__, __FILE__));
        // If the allocation failed, the entry still counts but its name is null.
        if (entry.name) std::memcpy(entry.name, data.name.c_str(), data.name.size());
        entry.attributes = data.attributes;
        entry.sizeHigh = static_cast<uint32_t>(data.size >> 32);
        entry.sizeLow = static_cast<uint32_t>(data.size & 0xFFFFFFFFu);
        const time_t written = static_cast<time_t>(data.writeTime);
        std::tm local{};
        if (localtime_r(&written, &local)) {
            // The C library counts years from 1900 and months from 0. If the conversion fails, the
            // date fields keep their previous values.
            entry.year = static_cast<uint16_t>(local.tm_year + 1900);
            entry.month = static_cast<uint16_t>(local.tm_mon + 1);
            entry.day = static_cast<uint16_t>(local.tm_mday);
            entry.hour = static_cast<uint16_t>(local.tm_hour);
            entry.minute = static_cast<uint16_t>(local.tm_min);
        }
        ++count;
    }
    return count;
}

void FreeFileList(DirFileEntry* entries, int32_t count) {
    if (!entries) return;
    for (int32_t i = 0; i < count; ++i) {
        MemFree(entries[i].name);
        MemFree(entries[i].description);
        // Clearing the pointers lets the array be freed again or reused for another listing.
        entries[i].name = nullptr;
        entries[i].description = nullptr;
    }
}

// Each entry's name goes both into the sorted dictionary and into its equipment record. The
// records get no shape index here, since later names can still shift positions; AssignEquipShapes
// does that afterwards.
uint8_t LoadUnitIconNames() {
    uint32_t size = 0;
    auto* data = static_cast<uint8_t*>(ReadWholeFile(kUnitIconNameFile, READ_PROGRAM_DIR, &size, nullptr));
    if (!data) {
        DebugOutput("failure to load %s \n", kUnitIconNameFile);
        return 0;
    }
    size_t position = 0;
    TextEntry entry{};
    // Entry k names the pictures of equipment record k; the table ends at 99.
    for (int k = 1; k <= kMaxIconEntries && NextTextEntry(data, size, &position, kIconEntryCap, &entry); ++k) {
        char name[kIconNameLength + 1] = {};
        // Longer entries are cut to five characters; the zeroed array supplies the NUL.
        std::memcpy(name, data + entry.start, entry.length < kIconNameLength ? entry.length : kIconNameLength);
        AddShapeName(name);
        std::memset(gEquipment[k].iconName, 0, sizeof(gEquipment[k].iconName));
        std::memcpy(gEquipment[k].iconName, name, std::strlen(name));
    }
    MemFree(data);
    return 1;
}

// Binary search that gives the name's index when found, or the index where it would be inserted
// when not. A null or empty name gives position 0 and not found.
uint8_t FindShapeName(const char* name, int16_t* outPosition) {
    int16_t position = 0;
    uint8_t found = 0;
    if (name && name[0]) {
        int low = 0;
        // `low` and `high` are one-based exclusive bounds, hence the + 1 here and the - 1 on each
        // access. Looking for "d" in {"a", "c", "e"}: bounds 0 and 4 probe 2 ("c"), so low becomes
        // 2; probe 3 ("e") makes high 3. The loop ends with position 2, between "c" and "e".
        int high = gShapeNameCount + 1;
        while (high - low > 1) {
            const int probe = low + (high - low + 1) / 2;
            const int c = CompareShapeName(name, gShapeNames[probe - 1]);
            if (c < 0) {
                high = probe;
            } else if (c == 0) {
                low = probe - 1;
                found = 1;
                break;
            } else {
                low = probe;
            }
        }
        position = static_cast<int16_t>(low);
    }
    if (outPosition) *outPosition = position;
    return found;
}

// Turns icon names into shape indices. Run it once the dictionary is complete, because a name
// added later could shift the stored indices.
void AssignEquipShapes() {
    const int16_t sylhariFallback = FallbackPosition("avtar");
    const int16_t otherFallback = FallbackPosition("tyrnt");
    const int records = gNumEquipment < kMaxEquipment ? gNumEquipment : kMaxEquipment;
    for (int i = 0; i < records; ++i) {
        EquipRecord& record = gEquipment[i];
        // One byte larger than the field, so the copy is terminated even if the field is full.
        char iconName[sizeof(record.iconName) + 1] = {};
        std::memcpy(iconName, record.iconName, sizeof(record.iconName));
        int16_t position = 0;
        if (FindShapeName(iconName, &position)) {
            record.iconShapeIx = static_cast<uint16_t>(position);
        } else {
            record.iconShapeIx = static_cast<uint16_t>(record.race == RACE_SYLHARI ? sylhariFallback : otherFallback);
        }
    }
}
