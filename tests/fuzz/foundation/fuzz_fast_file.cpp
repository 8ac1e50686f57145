// The fast-file archive and the lazy shape loader on arbitrary archives. An
// input whose first byte is even is the archive itself; an odd one is cut
// into members that are packed into a well-formed archive, so that the shape
// loader sees arbitrary sets behind a sound directory. Every member is
// opened, sought, read, locked and opened as a shape set whose frames are
// then drawn.
#include "foundation/fast_file.h"
#include "foundation/shape_tables.h"
#include "tests/fuzz/foundation/fuzz_support.h"
#include "tools/archive_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kNames[] = {"mouse.s16", "a.s16", "B.S16", "start.s16", "twelve_chars"};

// The member names the directory claims, read as far as the input holds them.
std::vector<std::string> ClaimedNames(const uint8_t* data, size_t size) {
    std::vector<std::string> names;
    if (size < 4) return names;
    uint32_t count;
    std::memcpy(&count, data, 4);
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        const size_t at = 4 + 17 * size_t{i} + 4;
        if (at + 13 > size) break;
        names.emplace_back(reinterpret_cast<const char*>(data + at),
                           strnlen(reinterpret_cast<const char*>(data + at), 13));
    }
    return names;
}

// Members of at most 5 names: a name byte, a 16-bit length, the bytes.
std::vector<uint8_t> PackedArchive(const uint8_t* data, size_t size) {
    ArchiveMembers members;
    size_t at = 0;
    while (at + 3 <= size) {
        const std::string name = kNames[data[at] % 5];
        size_t length = data[at + 1] | (data[at + 2] << 8);
        at += 3;
        if (length > size - at) length = size - at;
        bool known = false;
        for (const auto& member : members) known = known || member.first == name;
        if (!known) members.push_back({name, std::vector<uint8_t>(data + at, data + at + length)});
        at += length;
    }
    std::vector<uint8_t> image;
    std::string error;
    if (!BuildArchiveImage(members, &image, &error)) image.clear();
    return image;
}

void Exercise(FastFileHandle* handle, const uint8_t* data, size_t size) {
    int32_t values[4] = {};
    std::memcpy(values, data, size < sizeof(values) ? size : sizeof(values));
    uint8_t buffer[64];
    for (int whence = 0; whence < 3; ++whence) {
        SeekFastFileEntry(handle, values[whence], whence);
        const int32_t length = values[3] & 63;
        ReadFastFileEntry(handle, buffer, length);
        TellFastFileEntry(handle);
        if (const void* p = LockFastFileEntry(handle, values[whence] & 0xFF, length)) {
            std::memcpy(buffer, p, static_cast<size_t>(length));
            UnlockFastFileEntry(handle, values[whence] & 0xFF, length);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::OpenDisplay();
    std::vector<uint8_t> archive(data + 1, data + size);
    if (data[0] & 1) archive = PackedArchive(data + 1, size - 1);
    const std::string path = fuzz::WriteFile("kstdemo.dat", archive.data(), archive.size());
    if (!InitFastFile(path.c_str(), 10)) return 0;
    for (const std::string& name : ClaimedNames(archive.data(), archive.size())) {
        if (FastFileHandle* handle = OpenFastFileEntry(name.c_str())) {
            Exercise(handle, data, size);
            CloseFastFileEntry(handle);
        }
        ShapeTable table{};
        try {
            if (LoadShapeTable(name.c_str(), &table, 1)) PreloadShapeTable(&table);
        } catch (const plat::headless::ExitCalled&) {
            // A set that cannot be loaded ends the program, closing the archive.
        }
        FreeShapeTable(&table);
        if (!InitFastFile(path.c_str(), 10)) return 0;
    }
    FreeFastFile();
    return 0;
}
