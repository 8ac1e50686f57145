// A game window whose procedure records every message it receives, for the
// platform tests.
#pragma once

#include "platform/window.h"

#include <vector>

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow {
public:
    // Registers the class and creates the window (not shown).
    RecordingWindow(const char* className = "TestClass", const char* title = "Test");
    HWND hwnd() const { return hwnd_; }
    // Messages received so far, and only those of one kind.
    static std::vector<Received>& Log();
    static std::vector<UINT> Messages();
    // WM_CLOSE is recorded and then handled as DefWindowProc does.
    static LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND hwnd_ = nullptr;
};

// Takes and dispatches every message already queued; returns how many.
int DrainQueue();
