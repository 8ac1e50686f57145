// Small X11 tool for the end-to-end tests: waits for a top-level window by its
// title and asks it to close the way a window manager would
// (WM_DELETE_WINDOW), so the program under test sees a real close request.
//
// A title "id:<number>" names the window of that id instead.
//
//   x11_window wait <title> <seconds>   exit 0 once the window is mapped
//   x11_window close <title>            exit 0 once the request was sent
//   x11_window count <title>            prints how many such windows exist
//   x11_window region <title> x y r     prints a hash of the pixels within r
//                                       of (x, y) of the window
//   x11_window colours <title> x y w h r g b tol
//                                       prints the number of distinct colours
//                                       in the rectangle and of its pixels
//                                       within tol of (r, g, b)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Windows come and go while the tree is walked (the program under test makes
// and drops helper windows at start-up); a request on a window that has just
// gone is not an error of ours.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

std::string WindowTitle(Display* display, Window window) {
    char* name = nullptr;
    std::string title;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

void FindWindows(Display* display, Window root, const std::string& title, std::vector<Window>* found) {
    Window rootReturn, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count)) return;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            WindowTitle(display, children[i]) == title) {
            found->push_back(children[i]);
        }
        FindWindows(display, children[i], title, found);
    }
    if (children != nullptr) XFree(children);
}

// "id:<number>" names one window by its id (several windows may share a title).
std::vector<Window> Find(Display* display, const std::string& title) {
    std::vector<Window> found;
    if (title.rfind("id:", 0) == 0) {
        const Window window = std::strtoul(title.c_str() + 3, nullptr, 0);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            found.push_back(window);
        }
        return found;
    }
    FindWindows(display, DefaultRootWindow(display), title, &found);
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s wait|close|count <title> [seconds]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open the X display\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    const std::string command = argv[1];
    const std::string title = argv[2];
    int result = 1;
    if (command == "wait") {
        const double seconds = argc > 3 ? std::atof(argv[3]) : 20.0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(seconds * 1000));
        while (std::chrono::steady_clock::now() < deadline) {
            if (!Find(display, title).empty()) {
                result = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    } else if (command == "count") {
        std::printf("%zu\n", Find(display, title).size());
        result = 0;
    } else if (command == "region" && argc > 5) {
        std::vector<Window> windows = Find(display, title);
        if (!windows.empty()) {
            const int cx = std::atoi(argv[3]), cy = std::atoi(argv[4]), r = std::atoi(argv[5]);
            XWindowAttributes attributes;
            XGetWindowAttributes(display, windows[0], &attributes);
            const int x0 = std::max(0, cx - r), y0 = std::max(0, cy - r);
            const int x1 = std::min(attributes.width - 1, cx + r), y1 = std::min(attributes.height - 1, cy + r);
            XImage* image = XGetImage(display, windows[0], x0, y0, static_cast<unsigned>(x1 - x0 + 1),
                                      static_cast<unsigned>(y1 - y0 + 1), AllPlanes, ZPixmap);
            if (image != nullptr) {
                unsigned long long hash = 1469598103934665603ull;
                for (int y = 0; y <= y1 - y0; ++y) {
                    for (int x = 0; x <= x1 - x0; ++x) {
                        hash = (hash ^ (XGetPixel(image, x, y) & 0xFFFFFF)) * 1099511628211ull;
                    }
                }
                XDestroyImage(image);
                std::printf("%016llx\n", hash);
                result = 0;
            }
        }
    } else if (command == "colours" && argc > 10) {
        std::vector<Window> windows = Find(display, title);
        if (!windows.empty()) {
            const int x = std::atoi(argv[3]), y = std::atoi(argv[4]), w = std::atoi(argv[5]), h = std::atoi(argv[6]);
            const int r = std::atoi(argv[7]), g = std::atoi(argv[8]), b = std::atoi(argv[9]);
            const int tolerance = std::atoi(argv[10]);
            XImage* image = XGetImage(display, windows[0], x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                      AllPlanes, ZPixmap);
            if (image != nullptr) {
                std::vector<unsigned long> seen;
                long matching = 0;
                for (int py = 0; py < h; ++py) {
                    for (int px = 0; px < w; ++px) {
                        const unsigned long pixel = XGetPixel(image, px, py) & 0xFFFFFF;
                        seen.push_back(pixel);
                        const int pr = static_cast<int>((pixel >> 16) & 0xFF);
                        const int pg = static_cast<int>((pixel >> 8) & 0xFF);
                        const int pb = static_cast<int>(pixel & 0xFF);
                        if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance &&
                            std::abs(pb - b) <= tolerance) {
                            ++matching;
                        }
                    }
                }
                XDestroyImage(image);
                std::sort(seen.begin(), seen.end());
                const auto distinct = std::unique(seen.begin(), seen.end()) - seen.begin();
                std::printf("%ld %ld\n", static_cast<long>(distinct), matching);
                result = 0;
            }
        }
    } else if (command == "close") {
        std::vector<Window> windows = Find(display, title);
        if (!windows.empty()) {
            Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
            Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
            XEvent event;
            std::memset(&event, 0, sizeof event);
            event.xclient.type = ClientMessage;
            event.xclient.window = windows[0];
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = static_cast<long>(deleteWindow);
            event.xclient.data.l[1] = CurrentTime;
            XSendEvent(display, windows[0], False, NoEventMask, &event);
            XFlush(display);
            result = 0;
        }
    }
    XCloseDisplay(display);
    return result;
}
