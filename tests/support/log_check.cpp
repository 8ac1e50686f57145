/*
 * Collects the lines passed to the log sink and fails the running test on an error line nobody
 * declared. StartLogCheck empties the lists and installs CheckLogLine, which stores each line and
 * matches those on the error channel against the active expectations. The scope objects add
 * expectations when built and retire them when destroyed. sMutex guards both lists.
 */
#include "tests/support/log_check.h"

#include "foundation/debug.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string_view>

namespace {

struct Expectation {
    std::string text;
    // Retiring clears this instead of erasing the entry, so the indices held by other scopes stay
    // valid.
    bool active = false;
    bool seen = false;
};

// Lines may come from the program's own threads (cursor, worker, clock).
std::mutex sMutex;
std::vector<LoggedLine> sLines;
std::vector<Expectation> sExpectations;

// Adds the texts as active expectations; their ids.
std::vector<size_t> Declare(std::initializer_list<std::string> texts) {
    std::lock_guard<std::mutex> lock(sMutex);
    std::vector<size_t> ids;
    for (const std::string& text : texts) {
        ids.push_back(sExpectations.size());
        sExpectations.push_back(Expectation{text, true, false});
    }
    return ids;
}

// Retires the expectations; the texts of those that were never seen.
std::vector<std::string> Retire(const std::vector<size_t>& ids) {
    std::lock_guard<std::mutex> lock(sMutex);
    std::vector<std::string> missing;
    for (size_t id : ids) {
        if (id >= sExpectations.size()) continue;  // a new test started meanwhile
        sExpectations[id].active = false;
        if (!sExpectations[id].seen) missing.push_back(sExpectations[id].text);
    }
    return missing;
}

}  // namespace

ExpectLogErrors::ExpectLogErrors(std::initializer_list<std::string> texts) : ids_(Declare(texts)) {}

ExpectLogErrors::~ExpectLogErrors() {
    for (const std::string& text : Retire(ids_)) {
        ADD_FAILURE() << "expected an error log line containing \"" << text << "\"";
    }
}

AllowLogErrors::AllowLogErrors(std::initializer_list<std::string> texts) : ids_(Declare(texts)) {}

// The unseen texts that Retire returns are dropped here; ExpectLogErrors reports them.
AllowLogErrors::~AllowLogErrors() { Retire(ids_); }

std::vector<LoggedLine> LoggedLines() {
    std::lock_guard<std::mutex> lock(sMutex);
    // Copied under the lock, so the caller can walk the lines while other threads log more.
    return sLines;
}

bool WasLogged(const std::string& text, int32_t channel) {
    std::lock_guard<std::mutex> lock(sMutex);
    for (const LoggedLine& line : sLines) {
        if ((channel < 0 || line.channel == channel) && line.text.find(text) != std::string::npos) return true;
    }
    return false;
}

void ClearLoggedLines() {
    std::lock_guard<std::mutex> lock(sMutex);
    sLines.clear();
}

void StartLogCheck() {
    {
        std::lock_guard<std::mutex> lock(sMutex);
        sLines.clear();
        sExpectations.clear();
    }
    SetDebugLogSink(CheckLogLine);
}

void CheckLogLine(int32_t channel, const char* text) {
    bool expected = true;
    {
        std::lock_guard<std::mutex> lock(sMutex);
        sLines.push_back(LoggedLine{channel, text});
        if (channel == kLogErrors) {
            expected = false;
            for (Expectation& e : sExpectations) {
                // No break on a match: one line may satisfy several expectations, and each needs
                // its seen mark or its scope would report it missing.
                if (e.active && std::string_view(text).find(e.text) != std::string_view::npos) {
                    e.seen = true;
                    expected = true;
                }
            }
        }
    }
    // Reported after the lock is released. Outside a running test there is no test info, so the
    // line is stored but fails nothing.
    if (!expected && ::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << "unexpected error logged: " << text;
    }
}
