// The read-only fast-file archive ("kstdemo.dat"): a sorted directory of named
// members mapped into memory once at start-up. Members are found by a binary
// search without regard to case and read in place through a small fixed table
// of entry handles. Main thread only.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
// One directory entry of the archive file.
struct FastFileEntry {
    uint32_t offset;  // start of the member's data from the start of the file
    char name[13];    // NUL-terminated, at most 12 characters
};
#pragma pack(pop)
static_assert(sizeof(FastFileEntry) == 17, "archive directory entries are 17 bytes");

// An open member: `position` is an offset in the archive.
struct FastFileHandle {
    int32_t open;  // 1 in use, 0 free
    int32_t position;
    int32_t size;
    const FastFileEntry* entry;
};

// Opens the archive with `handleCount` entry handles (closing any archive open
// before). 1 on success, 0 when the file is missing or not a valid archive.
int InitFastFile(const char* name, uint32_t handleCount);
// Closes the archive: 0 when closed, or the number of locks still held (then
// nothing is closed).
int FreeFastFile();
FastFileHandle* OpenFastFileEntry(const char* name);
int CloseFastFileEntry(FastFileHandle* handle);
// Address of the member's bytes at position + offset, for reading in place;
// null when the range does not lie inside the member. Every lock is given
// back with UnlockFastFileEntry.
const void* LockFastFileEntry(FastFileHandle* handle, int32_t offset, int32_t length);
int UnlockFastFileEntry(FastFileHandle* handle, int32_t offset, int32_t length);
int ReadFastFileEntry(FastFileHandle* handle, void* destination, int32_t length);
// whence 0: from the member's start, 1: from the position, 2: back from its end.
int SeekFastFileEntry(FastFileHandle* handle, int32_t offset, int32_t whence);
// Position relative to the member's start, -1 for a null or closed handle.
int32_t TellFastFileEntry(FastFileHandle* handle);
// The directory order: case-insensitive bytes, upper case read as lower case.
int CompareFastFileNames(const FastFileEntry* a, const FastFileEntry* b);
