// Data folders worked out once at start-up from the program's own location,
// the builders that put a folder in front of a file name, the open, append
// and create helpers, whole-file reading by folder kind, file-name helpers,
// directory listings and the unit icon-name dictionary. Paths use
// backslashes, as the platform's file layer expects. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

// Every path buffer handed to a builder holds at least kPathMax bytes; a path
// that would not fit is left empty, so opening it fails cleanly.
constexpr int kPathMax = 260;

extern char gProgramDir[kPathMax];
extern char gSaveDir[kPathMax];
extern char gUserScenarioDir[kPathMax];
extern char gScenarioDir[kPathMax];
extern char gMp3Dir[kPathMax];
extern char gWavDir[kPathMax];
extern char gMovieDir[kPathMax];
extern char gArmyDir[kPathMax];
extern char gMapDir[kPathMax];
extern char* gSaveKindDirs[7];  // folder of each save kind 0..6
extern char gCdDriveLetter;

// Folder kinds of ReadWholeFile.
enum ReadKind : int32_t {
    READ_FULL_PATH = 0,
    READ_MAP_DIR = 1,
    READ_PROGRAM_DIR = 2,
    READ_SCENARIO_DIR = 3,
    READ_SAVE_DIR = 4,
    READ_USER_SCEN_DIR = 5,
};

uint8_t InitGamePaths();

void MakeProgramPath(const char* name, char* out);
void MakeMapPath(const char* name, char* out);
void MakeScenarioPath(const char* name, char* out);
void MakeMoviePath(const char* name, char* out);
void MakeArmyPath(const char* name, char* out);
void MakeSavePath(const char* name, char* out);
void MakeUserScenPath(const char* name, char* out);
void MakeMp3Path(const char* name, char* out);
void MakeWavPath(const char* name, char* out);
void MakePathInDir(const char* name, const char* folder, char* out);

// Existing file for reading (and writing where the folder allows it); null on failure.
FILE* OpenFileRW(const char* path);
// The same, positioned at the end.
FILE* OpenFileForAppend(const char* path);
// Creates or empties the file for writing; on failure shows the "ERROR" box
// "unable to create %s \n" and gives null. A writer that fills a temporary
// file beside the real one passes the real one as `shownPath`, the file the
// player knows, for the box to name.
FILE* CreateFileForWrite(const char* path, const char* shownPath = nullptr);

// Reads a whole file. Without a buffer it allocates size + 1 zeroed bytes
// (MemCalloc; the caller frees it), so a text is NUL-terminated; with a
// buffer, a file larger than `capacity` bytes is refused. Null when the file
// is missing, empty or unreadable.
void* ReadWholeFile(const char* name, int32_t kind, uint32_t* outSize, void* buffer, uint32_t capacity = 0);

void StripExtension(char* name);
void SetLanguageExtension(char* name);
void AppendMapExtension(char* name);
void RemoveNameSuffix(char* name);
void InsertNameSuffix(char* name, const char* suffix);
uint8_t GetFileNamePart(const char* path, char* outName);

// A file of a listing. In memory only (it holds pointers).
struct DirFileEntry {
    char* name;         // MemCalloc copy of the file's name
    char* description;  // the caller's; freed by FreeFileList
    uint8_t flag;       // the caller's
    uint32_t attributes;
    uint32_t sizeHigh;
    uint32_t sizeLow;
    uint16_t year, month, day, hour, minute;  // last write, local time
};

// Lists the files of `folder` matching `pattern` (folders only when asked)
// into entries[0..capacity-1], never "." or ".."; returns their number.
int16_t ListDirectoryFiles(DirFileEntry* entries, const char* folder, const char* pattern, uint8_t foldersOnly,
                           int32_t capacity);
void FreeFileList(DirFileEntry* entries, int32_t count);

// The icon-name dictionary: sorted without regard to case, no duplicates.
constexpr int kMaxShapeNames = 400;
extern char gShapeNames[kMaxShapeNames][11];
extern int16_t gShapeNameCount;
// Puts the folders and the unit icon names back as the program starts them (tests run one after
// another in one process).
void ResetPathGlobals();

uint8_t LoadUnitIconNames();
// 1 and the name's position when found; 0 and its insertion position when not.
uint8_t FindShapeName(const char* name, int16_t* outPosition);
void AssignEquipShapes();
