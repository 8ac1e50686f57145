// The state of the list and combo boxes of dialog windows, by control id.
#include "platform/dialog.h"

#include "platform/internal.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {
namespace {

// Stands in for real list and combo controls with plain vectors of strings. CreateDialogWindow
// adds an entry to one process-wide list and hands out the address of its window object as the
// handle. SendDlgItemMessage finds the entry by that handle and acts on the addressed control at
// once, with no message queue between. A handle ends with DestroyDialog or ResetDialogs.
struct ListControl {
    std::vector<std::string> items;
    LRESULT selection = -1;
};

// The window lives on the heap because its address is the handle: it must stay put when the vector
// grows or an erase shifts the entries.
struct Dialog {
    std::unique_ptr<HWND__> window;
    std::map<int, ListControl> controls;
};

std::vector<Dialog>& Dialogs() {
    static std::vector<Dialog> dialogs;
    return dialogs;
}

Dialog* Find(HWND hwnd) {
    for (auto& d : Dialogs()) {
        if (d.window.get() == hwnd) return &d;
    }
    return nullptr;
}

// wParam carries a signed index (-1 for none).
LRESULT Index(WPARAM wParam) { return static_cast<LRESULT>(static_cast<intptr_t>(wParam)); }

bool InRange(const ListControl& c, LRESULT i) { return i >= 0 && i < static_cast<LRESULT>(c.items.size()); }

}  // namespace

namespace detail {
void ResetDialogs() { Dialogs().clear(); }
}  // namespace detail

HWND CreateDialogWindow() {
    Dialog d;
    d.window = std::make_unique<HWND__>();
    d.window->kind = HWND__::Kind::Dialog;
    d.window->threadId = detail::CurrentThreadId();
    HWND h = d.window.get();
    Dialogs().push_back(std::move(d));
    return h;
}

void DestroyDialog(HWND dialog) {
    auto& all = Dialogs();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->window.get() == dialog) {
            // Frees the window and invalidates the iterator, so the loop has to end here.
            all.erase(it);
            return;
        }
    }
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    Dialog* d = Find(dialog);
    if (!d) return 0;
    // Creates the control on first use, empty and with nothing selected, whatever the message.
    ListControl& c = d->controls[id];
    const LRESULT count = static_cast<LRESULT>(c.items.size());
    switch (message) {
        case CB_ADDSTRING:
        case LB_ADDSTRING: {
            const char* text = reinterpret_cast<const char*>(lParam);
            if (!text) return CB_ERR;
            c.items.emplace_back(text);
            // Counted before the append, so it is the new item's index: 2 for the third string.
            return count;
        }
        case CB_DELETESTRING:
        case LB_DELETESTRING: {
            LRESULT i = Index(wParam);
            if (!InRange(c, i)) return CB_ERR;
            c.items.erase(c.items.begin() + i);
            // Keeps the selection on the same item. With item 3 selected, deleting 1 makes it 2,
            // deleting 3 clears it, deleting 4 leaves it.
            if (c.selection == i) {
                c.selection = -1;
            } else if (c.selection > i) {
                --c.selection;
            }
            return count - 1;
        }
        case CB_GETCOUNT:
        case LB_GETCOUNT:
            return count;
        case CB_GETCURSEL:
        case LB_GETCURSEL:
            return c.selection;
        case CB_SETCURSEL:
        case LB_SETCURSEL: {
            LRESULT i = Index(wParam);
            if (!InRange(c, i)) {
                c.selection = -1;  // -1 or a wrong index leaves nothing selected
                return CB_ERR;
            }
            c.selection = i;
            return i;
        }
        case CB_GETLBTEXT:
        case LB_GETTEXT: {
            LRESULT i = Index(wParam);
            char* out = reinterpret_cast<char*>(lParam);
            if (!InRange(c, i) || !out) return CB_ERR;
            const std::string& item = c.items[static_cast<size_t>(i)];
            // Copies the terminating zero too: "abc" needs a buffer of 4 bytes, though the result
            // is 3.
            std::memcpy(out, item.c_str(), item.size() + 1);
            return static_cast<LRESULT>(item.size());
        }
        case CB_RESETCONTENT:
        case LB_RESETCONTENT:
            c.items.clear();
            c.selection = -1;
            return 0;
        default:
            return 0;
    }
}

}  // namespace plat
