// Files as the game names them: paths written with backslashes and in any
// case ("save\armies\x.arm", "C:\map\"). An existing file is found whatever
// the case of each component; a new file is written with its name as given.
// The program folder is the folder of the executable; there is no CD-ROM drive.
#pragma once

#include "platform/win32.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

// The Linux path of a game path: backslashes become slashes, a leading
// "X:" drive names nothing that exists, and every existing component is
// matched without regard to case. Components that do not exist are kept as
// written.
std::string ResolvePath(const char* path);

// fopen on the resolved path ("rb", "r+b", "wb", "ab", ...); null on failure.
FILE* OpenFile(const char* path, const char* mode);
bool FileExists(const char* path);
bool IsDirectory(const char* path);
// Creates one folder; false when it exists already or cannot be made.
bool CreateDirectory(const char* path);
bool DeleteFile(const char* path);
// Replaces `to` by `from` in one step (the way every writer commits a file).
bool MoveFileReplace(const char* from, const char* to);
// Size of an open file in bytes, -1 when unknown.
int64_t FileSize(FILE* file);

// One directory entry of FindFiles.
struct FindData {
    std::string name;
    DWORD attributes;  // FILE_ATTRIBUTE_DIRECTORY for a folder, else FILE_ATTRIBUTE_NORMAL
    uint64_t size;
    int64_t writeTime;  // seconds since 1 January 1970 (UTC)
};

// The entries of `folder` whose names match the wildcard `pattern` (`*` and
// `?`, without regard to case), "." and ".." included when the pattern
// matches them, sorted by name. False when the folder cannot be read.
bool FindFiles(const char* folder, const char* pattern, std::vector<FindData>* out);

// Drive types for the CD-ROM search: every letter is DRIVE_NO_ROOT_DIR.
UINT GetDriveType(char letter);

// A whole file mapped read-only.
struct MappedFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
};
bool MapFileReadOnly(const char* path, MappedFile* out);
void UnmapFile(MappedFile* file);

}  // namespace plat
