/*
 * Makes sure the demo folder is usable before tests run and keeps the reason in sProblem when it
 * is not. PrepareDemoData compares file times and, if the data is missing or old, runs the
 * generator as a child process. CopyDemoData turns a stored reason into a test failure, so it
 * relies on PrepareDemoData having run first.
 */
#include "tests/support/demo_data.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

extern char** environ;

namespace {

std::string sProblem;

// The archive is written last but one; its time stands for the whole folder.
const fs::path kStampFile = "kstdemo.dat";

// Equal times count as current. A missing stamp file means not current, but with the stamp present
// and no generator to compare with, the data is accepted as it is.
bool IsCurrent(const fs::path& folder, const fs::path& generator) {
    std::error_code ec;
    const auto data = fs::last_write_time(folder / kStampFile, ec);
    if (ec) return false;
    const auto tool = fs::last_write_time(generator, ec);
    return ec || data >= tool;
}

// Runs the generator into the folder; its exit status.
int RunGenerator(const fs::path& generator, const fs::path& folder) {
    std::string tool = generator.string();
    std::string target = folder.string();
    char* argv[] = {tool.data(), target.data(), nullptr};
    pid_t pid = 0;
    // -1 stands for a child that could not be started or waited for, or that a signal ended.
    if (posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

void PrepareDemoData() {
    const fs::path folder = VELMAR_TEST_GAME_DIR;
    const fs::path generator = VELMAR_MKDEMO;
    if (IsCurrent(folder, generator)) return;
    std::error_code ec;
    if (!fs::exists(generator, ec)) {
        sProblem = "the demo data in " + folder.string() + " is missing or older than mkdemo, and there is no " +
                   generator.string() + " to make it: build the target mkdemo";
        std::fprintf(stderr, "%s\n", sProblem.c_str());
        return;
    }
    // Several test binaries may start at once: one generates, the others wait.
    fs::create_directories(folder.parent_path(), ec);
    const std::string lockPath = folder.string() + ".lock";
    // O_CLOEXEC keeps the descriptor out of the generator, so closing it here is enough to give up
    // the lock.
    const int lock = open(lockPath.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock >= 0) flock(lock, LOCK_EX);
    // Checked again under the lock: a process that had to wait finds the data already made and
    // skips the run.
    if (!IsCurrent(folder, generator)) {
        std::fprintf(stderr, "generating the demo data in %s\n", folder.c_str());
        const int status = RunGenerator(generator, folder);
        // An exit status of 0 is not enough; the stamp must also have become current.
        if (status != 0 || !IsCurrent(folder, generator)) {
            sProblem = "the demo data in " + folder.string() + " could not be generated: " + generator.string() +
                       " exited with " + std::to_string(status);
            std::fprintf(stderr, "%s\n", sProblem.c_str());
        }
    }
    if (lock >= 0) close(lock);
}

const std::string& DemoDataProblem() { return sProblem; }

void CopyDemoData(const TempFolder& into) {
    if (!sProblem.empty()) {
        ADD_FAILURE() << sProblem;
        return;
    }
    fs::copy(VELMAR_TEST_GAME_DIR, into.Path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
