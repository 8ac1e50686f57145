// SDL events become input for the game thread here and nowhere else: mouse
// moves and buttons in 800 x 600 logical pixels, keys as Win32 virtual keys
// with the character they type, focus and closing of the window. The window
// thread translates; the game thread's pump turns the input into messages.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"
#include "platform/window_thread.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <thread>

namespace plat {
namespace {

// Virtual keys that win32.h leaves out because the game names none of them.
constexpr WORD VK_CLEAR = 0x0C;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_SELECT = 0x29;
constexpr WORD VK_EXECUTE = 0x2B;
constexpr WORD VK_SNAPSHOT = 0x2C;
constexpr WORD VK_HELP = 0x2F;
constexpr WORD VK_LWIN = 0x5B;
constexpr WORD VK_RWIN = 0x5C;
constexpr WORD VK_APPS = 0x5D;
constexpr WORD VK_SLEEP = 0x5F;
constexpr WORD VK_SEPARATOR = 0x6C;
constexpr WORD VK_F13 = 0x7C;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_SCROLL = 0x91;
constexpr WORD VK_BROWSER_BACK = 0xA6;
constexpr WORD VK_BROWSER_FORWARD = 0xA7;
constexpr WORD VK_BROWSER_REFRESH = 0xA8;
constexpr WORD VK_BROWSER_STOP = 0xA9;
constexpr WORD VK_BROWSER_SEARCH = 0xAA;
constexpr WORD VK_BROWSER_FAVORITES = 0xAB;
constexpr WORD VK_BROWSER_HOME = 0xAC;
constexpr WORD VK_VOLUME_MUTE = 0xAD;
constexpr WORD VK_VOLUME_DOWN = 0xAE;
constexpr WORD VK_VOLUME_UP = 0xAF;
constexpr WORD VK_MEDIA_NEXT_TRACK = 0xB0;
constexpr WORD VK_MEDIA_PREV_TRACK = 0xB1;
constexpr WORD VK_MEDIA_STOP = 0xB2;
constexpr WORD VK_MEDIA_PLAY_PAUSE = 0xB3;
constexpr WORD VK_LAUNCH_MAIL = 0xB4;
constexpr WORD VK_LAUNCH_MEDIA_SELECT = 0xB5;
constexpr WORD VK_LAUNCH_APP1 = 0xB6;
constexpr WORD VK_LAUNCH_APP2 = 0xB7;
constexpr WORD VK_OEM_1 = 0xBA;  // ;:
constexpr WORD VK_OEM_PLUS = 0xBB;
constexpr WORD VK_OEM_COMMA = 0xBC;
constexpr WORD VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_PERIOD = 0xBE;
constexpr WORD VK_OEM_2 = 0xBF;  // /?
constexpr WORD VK_OEM_3 = 0xC0;  // `~
constexpr WORD VK_OEM_4 = 0xDB;  // [{
constexpr WORD VK_OEM_5 = 0xDC;  // \|
constexpr WORD VK_OEM_6 = 0xDD;  // ]}
constexpr WORD VK_OEM_7 = 0xDE;  // '"
constexpr WORD VK_OEM_8 = 0xDF;  // a character key of another layout
constexpr WORD VK_OEM_102 = 0xE2;

struct KeyEntry {
    SDL_Keycode sdl;
    WORD vk;
};

// Every SDL key with a Win32 counterpart. Left and right modifier keys give
// the plain VK_SHIFT, VK_CONTROL and VK_MENU, as WM_KEYDOWN reports them.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_CLEAR, VK_CLEAR},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_MODE, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_SELECT, VK_SELECT},
    {SDLK_EXECUTE, VK_EXECUTE},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_HELP, VK_HELP},
    {SDLK_0, '0'},
    {SDLK_1, '1'},
    {SDLK_2, '2'},
    {SDLK_3, '3'},
    {SDLK_4, '4'},
    {SDLK_5, '5'},
    {SDLK_6, '6'},
    {SDLK_7, '7'},
    {SDLK_8, '8'},
    {SDLK_9, '9'},
    {SDLK_a, 'A'},
    {SDLK_b, 'B'},
    {SDLK_c, 'C'},
    {SDLK_d, 'D'},
    {SDLK_e, 'E'},
    {SDLK_f, 'F'},
    {SDLK_g, 'G'},
    {SDLK_h, 'H'},
    {SDLK_i, 'I'},
    {SDLK_j, 'J'},
    {SDLK_k, 'K'},
    {SDLK_l, 'L'},
    {SDLK_m, 'M'},
    {SDLK_n, 'N'},
    {SDLK_o, 'O'},
    {SDLK_p, 'P'},
    {SDLK_q, 'Q'},
    {SDLK_r, 'R'},
    {SDLK_s, 'S'},
    {SDLK_t, 'T'},
    {SDLK_u, 'U'},
    {SDLK_v, 'V'},
    {SDLK_w, 'W'},
    {SDLK_x, 'X'},
    {SDLK_y, 'Y'},
    {SDLK_z, 'Z'},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_MENU, VK_APPS},
    {SDLK_SLEEP, VK_SLEEP},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_COMMA, VK_SEPARATOR},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DECIMAL, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_KP_EQUALS, VK_OEM_PLUS},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F2},
    {SDLK_F3, VK_F3},
    {SDLK_F4, VK_F4},
    {SDLK_F5, VK_F5},
    {SDLK_F6, VK_F6},
    {SDLK_F7, VK_F7},
    {SDLK_F8, VK_F8},
    {SDLK_F9, VK_F9},
    {SDLK_F10, VK_F10},
    {SDLK_F11, VK_F11},
    {SDLK_F12, VK_F12},
    {SDLK_F13, VK_F13},
    {SDLK_F14, VK_F13 + 1},
    {SDLK_F15, VK_F13 + 2},
    {SDLK_F16, VK_F13 + 3},
    {SDLK_F17, VK_F13 + 4},
    {SDLK_F18, VK_F13 + 5},
    {SDLK_F19, VK_F13 + 6},
    {SDLK_F20, VK_F13 + 7},
    {SDLK_F21, VK_F13 + 8},
    {SDLK_F22, VK_F13 + 9},
    {SDLK_F23, VK_F13 + 10},
    {SDLK_F24, VK_F13 + 11},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_COLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_PLUS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_LESS, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_UNDERSCORE, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_GREATER, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_QUESTION, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_QUOTEDBL, VK_OEM_7},
    {SDLK_EXCLAIM, '1'},
    {SDLK_AT, '2'},
    {SDLK_HASH, '3'},
    {SDLK_DOLLAR, '4'},
    {SDLK_PERCENT, '5'},
    {SDLK_CARET, '6'},
    {SDLK_AMPERSAND, '7'},
    {SDLK_ASTERISK, '8'},
    {SDLK_LEFTPAREN, '9'},
    {SDLK_RIGHTPAREN, '0'},
    {SDLK_AUDIOMUTE, VK_VOLUME_MUTE},
    {SDLK_VOLUMEDOWN, VK_VOLUME_DOWN},
    {SDLK_VOLUMEUP, VK_VOLUME_UP},
    {SDLK_AUDIONEXT, VK_MEDIA_NEXT_TRACK},
    {SDLK_AUDIOPREV, VK_MEDIA_PREV_TRACK},
    {SDLK_AUDIOSTOP, VK_MEDIA_STOP},
    {SDLK_AUDIOPLAY, VK_MEDIA_PLAY_PAUSE},
    {SDLK_MAIL, VK_LAUNCH_MAIL},
    {SDLK_MEDIASELECT, VK_LAUNCH_MEDIA_SELECT},
    {SDLK_COMPUTER, VK_LAUNCH_APP1},
    {SDLK_CALCULATOR, VK_LAUNCH_APP2},
    {SDLK_AC_BACK, VK_BROWSER_BACK},
    {SDLK_AC_FORWARD, VK_BROWSER_FORWARD},
    {SDLK_AC_REFRESH, VK_BROWSER_REFRESH},
    {SDLK_AC_STOP, VK_BROWSER_STOP},
    {SDLK_AC_SEARCH, VK_BROWSER_SEARCH},
    {SDLK_AC_BOOKMARKS, VK_BROWSER_FAVORITES},
    {SDLK_AC_HOME, VK_BROWSER_HOME},
};

// The virtual key of an SDL key; 0 for a key that has none (it is ignored).
WORD VirtualKey(SDL_Keycode sym) {
    if (sym == SDLK_UNKNOWN) return 0;
    for (const KeyEntry& k : kKeys) {
        if (k.sdl == sym) return k.vk;
    }
    // A character key of another keyboard layout (an accented letter and the like).
    if (!(sym & SDLK_SCANCODE_MASK)) return VK_OEM_8;
    assert(false && "an SDL key without a virtual key: add it to kKeys");
    return 0;
}

// The character a key types by itself, without a text event: the control
// characters that Windows gives for these keys and for Ctrl with a letter.
uint32_t ControlCharacter(SDL_Keycode sym, Uint16 mod) {
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return '\r';
        case SDLK_BACKSPACE:
            return '\b';
        case SDLK_TAB:
            return '\t';
        case SDLK_ESCAPE:
            return 0x1B;
        default:
            break;
    }
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) {
        return static_cast<uint32_t>(sym - SDLK_a + 1);
    }
    return 0;
}

// A key press waits for the text event SDL sends right after it, which says
// which character the key typed in the player's keyboard layout (Shift included).
std::optional<detail::WindowInput> gPending;

void FlushKey() {
    if (!gPending) return;
    detail::PushInput(*gPending);
    gPending.reset();
}

void PushMouse(UINT message, int eventX, int eventY) {
    detail::WindowInput input;
    input.kind = detail::WindowInput::Kind::Mouse;
    input.message = message;
    sdl::LogicalPoint(eventX, eventY, &input.x, &input.y);
    // The pointer is where the cursor thread draws it, at once.
    detail::SetCursorPosition(input.x, input.y);
    detail::PushInput(input);
}

// Test-only: with VELMAR_TEST_HOLD_MS set, Scroll Lock holds the game thread
// still for that many milliseconds at its next pump, as a long computer turn
// would, so a test can see what goes on meanwhile.
std::atomic<int> gHoldRequest{0};

int TestHoldMs() {
    static const int ms = [] {
        const char* text = std::getenv("VELMAR_TEST_HOLD_MS");  // NOLINT(concurrency-mt-unsafe): read once
        return text ? std::clamp(std::atoi(text), 0, 60000) : 0;
    }();
    return ms;
}

void Translate(const SDL_Event& e) {
    if (e.type != SDL_TEXTINPUT) FlushKey();
    switch (e.type) {
        case SDL_QUIT: {  // a signal asked the program to end
            detail::WindowInput input;
            input.kind = detail::WindowInput::Kind::Close;
            detail::PushInput(input);
            break;
        }
        case SDL_WINDOWEVENT:
            sdl::HandleWindowEvent(e.window);
            break;
        case SDL_MOUSEMOTION:
            PushMouse(WM_MOUSEMOVE, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT) {
                PushMouse(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, e.button.x, e.button.y);
            } else if (e.button.button == SDL_BUTTON_RIGHT) {
                PushMouse(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, e.button.x, e.button.y);
            }
            break;
        }
        case SDL_KEYDOWN: {
            if (e.key.keysym.sym == SDLK_SCROLLLOCK && TestHoldMs() > 0) {
                gHoldRequest = TestHoldMs();
                break;
            }
            WORD vk = VirtualKey(e.key.keysym.sym);
            if (vk == 0) break;
            detail::WindowInput input;
            input.kind = detail::WindowInput::Kind::Key;
            input.vk = vk;
            input.down = true;
            input.chr = ControlCharacter(e.key.keysym.sym, e.key.keysym.mod);
            input.repeat = e.key.repeat != 0;
            gPending = input;
            break;
        }
        case SDL_TEXTINPUT: {
            // One ASCII character becomes the character of the key press before it.
            const char* text = e.text.text;
            auto c = static_cast<unsigned char>(text[0]);
            if (gPending && gPending->chr == 0 && c >= 0x20 && c < 0x7F && text[1] == '\0') gPending->chr = c;
            FlushKey();
            break;
        }
        case SDL_KEYUP: {
            WORD vk = VirtualKey(e.key.keysym.sym);
            if (vk == 0) break;
            detail::WindowInput input;
            input.kind = detail::WindowInput::Kind::Key;
            input.vk = vk;
            detail::PushInput(input);
            break;
        }
        default:
            break;
    }
}

}  // namespace

namespace sdl {

void PumpDevice(uint32_t ms) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(ms))) {
        do {
            Translate(e);
        } while (SDL_PollEvent(&e));
    }
    FlushKey();
}

}  // namespace sdl

namespace backend {

void PumpEvents() {
    detail::PumpWindowInput();
    if (int ms = gHoldRequest.exchange(0); ms > 0) {
        std::fprintf(stderr, "test hold: the game thread is held for %d ms\n", ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::fprintf(stderr, "test hold: the game thread is released\n");
    }
}

}  // namespace backend
}  // namespace plat
