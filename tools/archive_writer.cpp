// The fast-file packer.
#include "tools/archive_writer.h"

#include "foundation/fast_file.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Packs named byte blocks into one archive: an entry count, a sorted directory of offsets and
// names, then the data in the same order. BuildArchiveImage checks the names, sorts, rejects
// duplicates and lays out the bytes in memory; WriteArchive puts the finished image on disk, so a
// refused member list never creates a file.
constexpr size_t kMaxNameLength = sizeof(FastFileEntry::name) - 1;

// Writes the low byte first whatever the machine's byte order; the four bytes must already exist
// in the vector.
void PutU32(std::vector<uint8_t>* out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

FastFileEntry EntryNamed(const std::string& name) {
    FastFileEntry entry{};
    std::memcpy(entry.name, name.data(), std::min(name.size(), kMaxNameLength));
    return entry;
}

bool NameIsFit(const std::string& name, std::string* error) {
    bool fit = !name.empty() && name.size() <= kMaxNameLength;
    // The upper bound shuts out '~' itself, which keeps the end marker last in the sort.
    for (char c : name) fit = fit && c >= 0x20 && c < '~';
    if (!fit && error) *error = "unfit archive member name \"" + name + "\"";
    return fit;
}

}  // namespace

bool BuildArchiveImage(const ArchiveMembers& members, std::vector<uint8_t>* image, std::string* error) {
    // Pointers are sorted, so the members' data is not copied until the image is built.
    std::vector<const std::pair<std::string, std::vector<uint8_t>>*> sorted;
    for (const auto& member : members) {
        if (!NameIsFit(member.first, error)) return false;
        sorted.push_back(&member);
    }
    auto less = [](const auto* a, const auto* b) {
        const FastFileEntry ea = EntryNamed(a->first);
        const FastFileEntry eb = EntryNamed(b->first);
        return CompareFastFileNames(&ea, &eb) < 0;
    };
    std::sort(sorted.begin(), sorted.end(), less);
    for (size_t i = 1; i < sorted.size(); ++i) {
        // Neighbours in sorted order that do not compare as less are equal, so one pass finds
        // every duplicate.
        if (!less(sorted[i - 1], sorted[i])) {
            if (error) *error = "archive member \"" + sorted[i]->first + "\" given twice";
            return false;
        }
    }

    const size_t count = sorted.size() + 1;  // with the end marker
    const size_t directoryEnd = 4 + count * sizeof(FastFileEntry);
    size_t total = directoryEnd;
    for (const auto* member : sorted) total += member->second.size();
    // Checked before the image is touched; it also guarantees that each offset fits its 32-bit
    // field.
    if (total > INT32_MAX) {
        if (error) *error = "archive larger than 2 GiB";
        return false;
    }

    // The zero fill also terminates and pads the names copied in below.
    image->assign(directoryEnd, 0);
    image->reserve(total);
    PutU32(image, 0, static_cast<uint32_t>(count));
    size_t offset = directoryEnd;
    for (size_t i = 0; i < count; ++i) {
        const std::string& name = i < sorted.size() ? sorted[i]->first : std::string(kArchiveEndMarker);
        const size_t at = 4 + i * sizeof(FastFileEntry);
        // Members of 10 and 20 bytes get offsets D and D + 10, and the end marker D + 30, where D
        // is directoryEnd; the next entry's offset thus shows where a member ends.
        PutU32(image, at, static_cast<uint32_t>(offset));
        std::memcpy(image->data() + at + 4, name.data(), name.size());
        if (i < sorted.size()) offset += sorted[i]->second.size();
    }
    for (const auto* member : sorted) image->insert(image->end(), member->second.begin(), member->second.end());
    return true;
}

bool WriteArchive(const char* path, const ArchiveMembers& members, std::string* error) {
    std::vector<uint8_t> image;
    if (!BuildArchiveImage(members, &image, error)) return false;
    FILE* file = plat::OpenFile(path, "wb");
    if (!file) {
        if (error) *error = std::string("cannot create ") + path;
        return false;
    }
    bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
    // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed
    // write.
    if (std::fclose(file) != 0) written = false;
    if (!written && error) *error = std::string("cannot write ") + path;
    return written;
}
