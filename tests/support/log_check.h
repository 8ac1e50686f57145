// What the program logs during a test. The test main keeps every line that
// DebugLog writes while a test runs and fails the test on an error line (the
// error channel: a refusal and its reason, a failed load) unless the test
// declared that error with ExpectLogErrors.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct LoggedLine {
    int32_t channel;
    std::string text;
};

// The errors a scope expects: while the object lives, an error line that
// contains one of the texts is accepted; when it goes, every text must have
// appeared in some error line since it was made (a failure names the text).
class ExpectLogErrors {
public:
    ExpectLogErrors(std::initializer_list<std::string> texts);
    ~ExpectLogErrors();
    ExpectLogErrors(const ExpectLogErrors&) = delete;
    ExpectLogErrors& operator=(const ExpectLogErrors&) = delete;

private:
    std::vector<size_t> ids_;
};

// Errors a scope may log without failing, though it need not: for fixtures
// that run code in a setting it refuses by design (drawing with no shape
// sets loaded, units without pictures), where the refusal is not what the
// test is about. Prefer ExpectLogErrors wherever the error is the point.
class AllowLogErrors {
public:
    AllowLogErrors(std::initializer_list<std::string> texts);
    ~AllowLogErrors();
    AllowLogErrors(const AllowLogErrors&) = delete;
    AllowLogErrors& operator=(const AllowLogErrors&) = delete;

private:
    std::vector<size_t> ids_;
};

// The lines logged in the current test so far, every channel, in order.
std::vector<LoggedLine> LoggedLines();
// Whether a line containing `text` was logged in the current test (any
// channel; channel -1 for any, else that channel only).
bool WasLogged(const std::string& text, int32_t channel = -1);
// Forgets the lines logged so far (not the expectations).
void ClearLoggedLines();

// Called by the test main: before each test, forget everything and install
// the checking sink; the sink itself.
void StartLogCheck();
void CheckLogLine(int32_t channel, const char* text);
