#include "tests/support/log_check.h"

#include "foundation/debug.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string_view>

namespace {

struct Expectation {
    std::string text;
    bool active = false;
    bool seen = false;
};

// Lines may come from the program's own threads (cursor, worker, clock).
std::mutex sMutex;
std::vector<LoggedLine> sLines;
std::vector<Expectation> sExpectations;
// Whether an error no test declared fails the test.
constexpr bool kFailUnexpected = false;

}  // namespace

ExpectLogErrors::ExpectLogErrors(std::initializer_list<std::string> texts) {
    std::lock_guard<std::mutex> lock(sMutex);
    for (const std::string& text : texts) {
        ids_.push_back(sExpectations.size());
        sExpectations.push_back(Expectation{text, true, false});
    }
}

ExpectLogErrors::~ExpectLogErrors() {
    std::vector<std::string> missing;
    {
        std::lock_guard<std::mutex> lock(sMutex);
        for (size_t id : ids_) {
            if (id >= sExpectations.size()) continue;  // a new test started meanwhile
            sExpectations[id].active = false;
            if (!sExpectations[id].seen) missing.push_back(sExpectations[id].text);
        }
    }
    for (const std::string& text : missing) ADD_FAILURE() << "expected an error log line containing \"" << text << "\"";
}

std::vector<LoggedLine> LoggedLines() {
    std::lock_guard<std::mutex> lock(sMutex);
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
                if (e.active && std::string_view(text).find(e.text) != std::string_view::npos) {
                    e.seen = true;
                    expected = true;
                }
            }
        }
    }
    if (kFailUnexpected && !expected && ::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
        ADD_FAILURE() << "unexpected error logged: " << text;
    }
}
