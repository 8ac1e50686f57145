// A fresh folder under the build tree for one test, removed afterwards, and
// small file helpers for fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Linux path of the folder, without a trailing slash.
    const std::string& Path() const { return path_; }
    // The same folder as the game names it: backslashes, ending in one.
    std::string GamePath() const;
    // Writes bytes to a file relative to the folder (creating subfolders).
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
    void Write(const std::string& relative, const std::string& text) const;
    std::vector<uint8_t> Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

private:
    std::string path_;
};

// Copies the generated demo program folder into a temporary folder, so a test
// may change or delete files; the copy is the test's program folder. Fails
// the test, saying why, when the demo data cannot be had (demo_data.h).
void CopyDemoData(const TempFolder& into);
