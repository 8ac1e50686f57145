// Accelerator tables: the program's registered resources and the translation
// of key presses into WM_COMMAND.
#include "platform/internal.h"
#include "platform/window.h"

#include <map>
#include <memory>
#include <vector>

namespace plat {
namespace {

struct AcceleratorState {
    std::map<int, std::vector<ACCEL>> resources;
    std::map<int, std::unique_ptr<HACCEL__>> loaded;  // one table per resource, as Windows shares it
    std::vector<std::unique_ptr<HACCEL__>> created;
};

AcceleratorState& State() {
    static AcceleratorState state;
    return state;
}

bool ModifiersMatch(BYTE fVirt, BYTE held) {
    constexpr BYTE kModifiers = FSHIFT | FCONTROL | FALT;
    return (fVirt & kModifiers) == (held & kModifiers);
}

}  // namespace

namespace detail {
void ResetAccelerators() { State() = AcceleratorState{}; }
}  // namespace detail

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    auto table = std::make_unique<HACCEL__>();
    table->entries.assign(entries, entries + count);
    HACCEL h = table.get();
    State().created.push_back(std::move(table));
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL table) {
    auto& created = State().created;
    for (auto it = created.begin(); it != created.end(); ++it) {
        if (it->get() == table) {
            created.erase(it);
            return TRUE;
        }
    }
    return FALSE;  // null, unknown, or a loaded resource (which lives as long as the program)
}

void RegisterAcceleratorResource(int resourceId, const ACCEL* entries, int count) {
    auto& st = State();
    if (!entries || count <= 0) {
        st.resources.erase(resourceId);
    } else {
        st.resources[resourceId].assign(entries, entries + count);
    }
    st.loaded.erase(resourceId);
}

HACCEL LoadAccelerators(HINSTANCE, int resourceId) {
    auto& st = State();
    auto res = st.resources.find(resourceId);
    if (res == st.resources.end()) return nullptr;
    auto& slot = st.loaded[resourceId];
    if (!slot) {
        slot = std::make_unique<HACCEL__>();
        slot->entries = res->second;
    }
    return slot.get();
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg) {
    if (!table || !msg || !hwnd) return 0;
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool charMsg = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !charMsg) return 0;
    for (const ACCEL& a : table->entries) {
        bool virtKey = (a.fVirt & FVIRTKEY) != 0;
        // A virtual-key entry matches a key press with exactly its modifiers;
        // a character entry matches the character.
        bool match = virtKey ? keyDown && msg->wParam == a.key && ModifiersMatch(a.fVirt, msg->modifiers)
                             : charMsg && msg->wParam == a.key;
        if (match) {
            SendMessage(hwnd, WM_COMMAND, static_cast<WPARAM>(a.cmd) | (static_cast<WPARAM>(1) << 16), 0);
            return 1;
        }
    }
    return 0;
}

}  // namespace plat
