// Where mkdemo's files go: the program folder, the members gathered for the
// archive, and writers of plain files and of text tables (one entry a line,
// CR LF line ends, each entry checked against the text-table rules so that
// the game reads back exactly the entries written, in the same numbering).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace mkdemo {

struct Output {
    std::filesystem::path folder;                                       // the program folder
    std::vector<std::pair<std::string, std::vector<uint8_t>>> members;  // archive members in creation order
};

// Stops mkdemo with a message on stderr and exit code 1.
[[noreturn]] void Fail(const std::string& what);

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// A text table file: every entry must be 1..cap printable characters (0x20..0x7E),
// so that each line is read back as exactly one entry; the whole file must stay
// under the 32,767 bytes a table file may hold unless `unlimited`.
void WriteTextTable(const Output& out, const std::string& fileName, const std::vector<std::string>& entries,
                    size_t cap = 255, bool unlimited = false);

// Game path (as the game's writers take it) of a file in the program folder.
std::string GamePath(const Output& out, const std::string& fileName);

}  // namespace mkdemo
