/*
 * Puts each message a test window receives into one log shared by the whole process, then lets
 * DefWindowProc act on it. A new window clears that log before it is created, so WM_CREATE is its
 * first entry.
 */
#include "tests/platform/recording_window.h"

std::vector<Received>& RecordingWindow::Log() {
    static std::vector<Received> log;
    return log;
}

std::vector<UINT> RecordingWindow::Messages() {
    std::vector<UINT> out;
    for (const auto& r : Log()) out.push_back(r.message);
    return out;
}

LRESULT RecordingWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Logged before the default handling, which can send more: WM_CLOSE has to precede its
    // WM_DESTROY.
    Log().push_back(Received{message, wParam, lParam});
    return plat::DefWindowProc(hwnd, message, wParam, lParam);
}

RecordingWindow::RecordingWindow(const char* className, const char* title) {
    Log().clear();
    WNDCLASS wc{};
    wc.lpfnWndProc = &RecordingWindow::Proc;
    wc.lpszClassName = className;
    plat::RegisterClass(&wc);
    hwnd_ = plat::CreateWindowEx(0, className, title, WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

int DrainQueue() {
    int n = 0;
    MSG msg{};
    while (plat::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        plat::DispatchMessage(&msg);
        ++n;
    }
    return n;
}
