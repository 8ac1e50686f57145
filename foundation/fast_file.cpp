// The fast-file archive: mapped whole and read-only, its directory checked
// once when it is opened, its members read in place.
#include "foundation/fast_file.h"

#include "foundation/debug.h"
#include "foundation/refusal.h"
#include "platform/files.h"

#include <cstdlib>
#include <cstring>

namespace {

// The one open archive. `base` is set only after the directory has passed its check, so a non-null
// `base` is what marks the archive as open.
struct FastFileState {
    plat::MappedFile mapping;
    const uint8_t* base = nullptr;
    size_t size = 0;
    const FastFileEntry* directory = nullptr;
    uint32_t count = 0;  // directory entries, the end marker included
    FastFileHandle* handles = nullptr;
    uint32_t handleCount = 0;
    // Counts locks over all handles together, not per member; FreeFastFile closes nothing while it
    // is above zero.
    int lockCount = 0;
};

FastFileState sArchive;

constexpr size_t kDirectoryStart = 4;

// Folding down rather than up affects the order: '_' (0x5F) sorts before 'a' (0x61) but would sort
// after 'A' (0x41). The archive's directory has to be sorted by this same rule for the binary
// search to work.
unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

// Compares two names of at most 13 bytes, stopping at the first NUL.
int CompareNames(const char* a, const char* b) {
    for (size_t i = 0; i < sizeof(FastFileEntry::name); ++i) {
        const unsigned char ca = FoldCase(static_cast<unsigned char>(a[i]));
        const unsigned char cb = FoldCase(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
        if (ca == 0) return 0;
    }
    return 0;
}

// Entries are 17 bytes long and start at byte 4, so entry 1 begins at byte 21. The offset can
// therefore be unaligned, and it is copied out instead of being read through a pointer.
uint32_t EntryOffset(uint32_t i) {
    uint32_t offset;
    std::memcpy(&offset, &sArchive.directory[i].offset, sizeof(offset));
    return offset;
}

// A directory the reader can trust: the end marker present, the directory
// inside the file, every name terminated, the offsets ascending from the end
// of the directory to at most the end of the file.
Refusal CheckDirectory(const uint8_t* base, size_t size) {
    if (size < kDirectoryStart) return Refusal::Because("%zu bytes hold no entry count", size);
    // Handles keep position and size as int32_t, so every offset in the file must fit in 31 bits.
    if (size > INT32_MAX) return Refusal::Because("%zu bytes are more than an archive may hold", size);
    uint32_t count;
    std::memcpy(&count, base, sizeof(count));
    if (count == 0) return Refusal::Because("the directory has no end marker");
    // Computed in 64 bits so that a huge count cannot wrap to a small size. Three entries, for
    // example, end at 4 + 3 * 17 = 55.
    const uint64_t directoryEnd = kDirectoryStart + uint64_t{count} * sizeof(FastFileEntry);
    if (directoryEnd > size) return Refusal::Because("a directory of %u entries runs past the end", count);
    const auto* directory = reinterpret_cast<const FastFileEntry*>(base + kDirectoryStart);
    // Starting from the directory's end keeps the first member from overlapping the directory.
    uint64_t previous = directoryEnd;
    for (uint32_t i = 0; i < count; ++i) {
        if (!std::memchr(directory[i].name, 0, sizeof(directory[i].name))) {
            return Refusal::Because("the name of entry %u is not terminated", i);
        }
        uint32_t offset;
        std::memcpy(&offset, &directory[i].offset, sizeof(offset));
        // Equal offsets pass and describe an empty member. Ascending order is what keeps the size
        // computed in OpenFastFileEntry from going negative.
        if (offset < previous)
            return Refusal::Because("entry %u starts at %u, before its predecessor's end", i, offset);
        if (offset > size) return Refusal::Because("entry %u starts at %u, past the end", i, offset);
        previous = offset;
    }
    return {};
}

// CloseFastFileEntry leaves `entry` set, so `open` has to be tested as well.
bool HandleIsOpen(const FastFileHandle* handle) { return handle && handle->open == 1 && handle->entry; }

int64_t MemberStart(const FastFileHandle* handle) {
    uint32_t offset;
    std::memcpy(&offset, &handle->entry->offset, sizeof(offset));
    return offset;
}

// A range of the member the handle is open on, from its position plus `offset`.
bool RangeInMember(const FastFileHandle* handle, int32_t offset, int32_t length) {
    if (offset < 0 || length < 0) return false;
    // The position counts from the start of the archive, so it is compared with the member's
    // absolute end, in 64 bits to avoid overflow. For a member at 100 of size 50 with position
    // 120, offset 10 and length 20 end at 150 and pass; length 21 fails.
    const int64_t end = MemberStart(handle) + handle->size;
    return int64_t{handle->position} + offset + length <= end;
}

}  // namespace

int InitFastFile(const char* name, uint32_t handleCount) {
    // Clearing the count first makes the FreeFastFile call below close the old archive even if
    // locks are outstanding. Handles and locked addresses from that archive must not be used
    // afterwards.
    sArchive.lockCount = 0;
    FreeFastFile();
    if (!name || handleCount == 0) return 0;

    // Zeroed memory means each handle starts with open == 0, which is free.
    sArchive.handles = static_cast<FastFileHandle*>(std::calloc(handleCount, sizeof(FastFileHandle)));
    if (!sArchive.handles) return 0;
    sArchive.handleCount = handleCount;

    if (!plat::MapFileReadOnly(name, &sArchive.mapping)) {
        DebugLog(kLogErrors, "InitFastFile : %s is missing or unreadable \n", name);
        FreeFastFile();
        return 0;
    }
    if (const Refusal why = CheckDirectory(sArchive.mapping.data, sArchive.mapping.size); why.Refused()) {
        DebugLog(kLogErrors, "InitFastFile : %s is not an archive: %s\n", name, why.Reason());
        FreeFastFile();
        return 0;
    }
    sArchive.base = sArchive.mapping.data;
    sArchive.size = sArchive.mapping.size;
    std::memcpy(&sArchive.count, sArchive.base, sizeof(sArchive.count));
    sArchive.directory = reinterpret_cast<const FastFileEntry*>(sArchive.base + kDirectoryStart);
    return 1;
}

// Also frees the handle table, so all FastFileHandle pointers given out earlier become invalid.
// Calling it with no archive open does nothing harmful and returns 0, which InitFastFile relies on
// for its failure paths.
int FreeFastFile() {
    if (sArchive.lockCount != 0) return sArchive.lockCount;
    if (sArchive.mapping.data) plat::UnmapFile(&sArchive.mapping);
    sArchive.mapping = {};
    std::free(sArchive.handles);
    sArchive.handles = nullptr;
    sArchive.handleCount = 0;
    sArchive.base = nullptr;
    sArchive.size = 0;
    sArchive.directory = nullptr;
    sArchive.count = 0;
    return 0;
}

// Finds the member by binary search, then claims the first free handle. Returns null for an
// unknown name and also when all handles are in use, so callers must close what they open.
FastFileHandle* OpenFastFileEntry(const char* name) {
    if (!sArchive.base || !name || name[0] == '\0') return nullptr;
    // Directory names hold at most 12 characters.
    if (std::strlen(name) >= sizeof(FastFileEntry::name)) return nullptr;

    // Only the name of this key takes part in the comparison; its offset stays 0 and is not looked
    // at.
    FastFileEntry key{};
    std::memcpy(key.name, name, std::strlen(name));
    uint32_t low = 0;
    uint32_t high = sArchive.count;
    int64_t found = -1;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        const int c = CompareFastFileNames(&key, &sArchive.directory[mid]);
        if (c == 0) {
            found = mid;
            break;
        }
        if (c < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    // The end marker is no member.
    if (found < 0 || found == int64_t{sArchive.count} - 1) return nullptr;

    for (uint32_t i = 0; i < sArchive.handleCount; ++i) {
        FastFileHandle& handle = sArchive.handles[i];
        if (handle.open != 0) continue;
        const auto ix = static_cast<uint32_t>(found);
        handle.open = 1;
        handle.position = static_cast<int32_t>(EntryOffset(ix));
        // A member has no stored length; it ends where the next entry starts. Offsets 100 and 150
        // give a size of 50. This is why the end marker must exist and cannot be opened itself: it
        // has no following entry.
        handle.size = static_cast<int32_t>(EntryOffset(ix + 1) - EntryOffset(ix));
        handle.entry = &sArchive.directory[ix];
        return &handle;
    }
    return nullptr;
}

// Frees the slot for the next open but does not give back locks. A second close returns 0, unless
// the slot has been reused, in which case it would close the new user's member.
int CloseFastFileEntry(FastFileHandle* handle) {
    if (!handle || handle->open == 0) return 0;
    handle->open = 0;
    return 1;
}

const void* LockFastFileEntry(FastFileHandle* handle, int32_t offset, int32_t length) {
    if (!HandleIsOpen(handle) || !RangeInMember(handle, offset, length)) return nullptr;
    // The address points straight into the mapping, so it stays valid until the archive is
    // unmapped; the count holds that off.
    ++sArchive.lockCount;
    return sArchive.base + handle->position + offset;
}

// The range is checked against the current position, as in the lock. Unlock before closing the
// handle or moving its position: if the check fails, the count stays up and FreeFastFile keeps
// refusing.
int UnlockFastFileEntry(FastFileHandle* handle, int32_t offset, int32_t length) {
    if (!HandleIsOpen(handle) || !RangeInMember(handle, offset, length)) return 0;
    if (sArchive.lockCount > 0) --sArchive.lockCount;
    return 1;
}

// All or nothing: a length past the member's end copies no bytes and leaves the position alone. A
// length of 0 succeeds even with a null destination.
int ReadFastFileEntry(FastFileHandle* handle, void* destination, int32_t length) {
    if (!HandleIsOpen(handle) || !RangeInMember(handle, 0, length)) return 0;
    if (length > 0) {
        if (!destination) return 0;
        std::memcpy(destination, sArchive.base + handle->position, static_cast<size_t>(length));
    }
    handle->position += length;
    return 1;
}

int SeekFastFileEntry(FastFileHandle* handle, int32_t offset, int32_t whence) {
    if (!HandleIsOpen(handle)) return 0;
    const int64_t start = MemberStart(handle);
    const int64_t end = start + handle->size;
    // The target is worked out and checked before the handle is touched, so a failed seek keeps
    // the old position. From the start or the current position the end itself is out of range,
    // while whence 2 with offset 0 lands exactly on it. In an empty member every seek fails.
    int64_t target;
    switch (whence) {
        case 0:
            if (offset < 0 || offset >= handle->size) return 0;
            target = start + offset;
            break;
        case 1:
            target = int64_t{handle->position} + offset;
            if (target < start || target >= end) return 0;
            break;
        case 2:
            if (offset < 0 || offset >= handle->size) return 0;
            target = end - offset;
            break;
        default:
            return 0;
    }
    handle->position = static_cast<int32_t>(target);
    return 1;
}

int32_t TellFastFileEntry(FastFileHandle* handle) {
    if (!HandleIsOpen(handle)) return -1;
    return static_cast<int32_t>(handle->position - MemberStart(handle));
}

int CompareFastFileNames(const FastFileEntry* a, const FastFileEntry* b) { return CompareNames(a->name, b->name); }
