/*
 * Gives a test its own folder under the build folder, with helpers to write, read and look for
 * files by relative path. The constructor empties and creates the folder and the destructor
 * deletes it with its contents, so paths into it are good only while the object lives.
 */
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "test";
    // Parameterised tests have slashes in their names, which would otherwise make nested folders.
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    path_ = std::string(VELMAR_BINARY_DIR) + "/tmp/" + name + "." + std::to_string(getpid()) + "." +
            std::to_string(counter++);
    // Process ids come round again, so remains of an earlier run may bear this name.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form reports a file error without throwing, which matters in a destructor.
    fs::remove_all(path_, ec);
}

std::string TempFolder::GamePath() const {
    std::string p = path_ + "/";
    for (char& c : p) {
        if (c == '/') c = '\\';
    }
    return p;
}

void TempFolder::Write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
    fs::path p = fs::path(path_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::Write(const std::string& relative, const std::string& text) const {
    Write(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> TempFolder::Read(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    // A file that cannot be opened gives an empty vector, just like an empty file.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(const std::string& relative) const { return fs::exists(fs::path(path_) / relative); }
