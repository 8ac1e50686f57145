/*
 * Reads and writes whole files for the tool and ends the program on the first failure it detects,
 * so callers get no error to handle. Text tables are checked and joined in memory, then go out
 * through the same byte writer as other data.
 */
#include "tools/mkdemo/output.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace mkdemo {

void Fail(const std::string& what) {
    std::fprintf(stderr, "mkdemo: %s\n", what.c_str());
    std::exit(1);
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!f) Fail("cannot write " + path.string());
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) Fail("cannot read " + path.string());
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteTextTable(const Output& out, const std::string& fileName, const std::vector<std::string>& entries, size_t cap,
                    bool unlimited) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        if (e.empty() || e.size() > cap) Fail(fileName + ": entry " + std::to_string(i) + " is empty or too long");
        // A line break inside an entry would start a new row, so only bytes 0x20 to 0x7E pass;
        // tabs and accented letters are refused.
        for (char ch : e)
            if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E)
                Fail(fileName + ": entry " + std::to_string(i) + " holds a byte that would split it");
        text += e;
        text += "\r\n";
    }
    // The size includes two line-end bytes per entry, so 10 characters count as 12.
    if (!unlimited && text.size() > 32767) Fail(fileName + " is larger than a text table may be");
    WriteBytes(out.folder / fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string GamePath(const Output& out, const std::string& fileName) { return (out.folder / fileName).string(); }

}  // namespace mkdemo
