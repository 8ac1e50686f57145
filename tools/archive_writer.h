// The packer of fast-file archives: members given by name become one archive
// file with a sorted directory and an end marker whose name sorts after every
// member's, in the layout the game's reader maps (see foundation/fast_file.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Members by name (1 to 12 printable characters other than '~', unique
// without regard to case) with their bytes, in any order.
using ArchiveMembers = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// The name of the directory's last entry, which marks where the data ends.
inline constexpr const char* kArchiveEndMarker = "~end";

// The archive's bytes; false with a reason when a name is unfit or the
// archive would pass 2 GiB.
bool BuildArchiveImage(const ArchiveMembers& members, std::vector<uint8_t>* image, std::string* error);
// Builds the archive and writes it to `path` (a game path); false with a reason.
bool WriteArchive(const char* path, const ArchiveMembers& members, std::string* error);
