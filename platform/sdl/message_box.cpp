// Message boxes drawn in the game window by our own code: a framed box with
// the caption, the wrapped text and its buttons over the current picture, in
// a loop of its own on the game thread that keeps the window alive (focus,
// other instances) until the player answers with the mouse or with Enter,
// Esc, Y or N. The box is drawn here and handed to the window thread as the
// picture to show; its input comes from the window thread as all input does.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/text.h"
#include "platform/window.h"
#include "platform/window_thread.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace plat {
namespace {

// Colours are RGB565: five bits of red, six of green, five of blue. 0xC618 is 24 of 31, 48 of 63
// and 24 of 31, an even grey.
constexpr uint16_t kFace = 0xC618;     // light grey
constexpr uint16_t kHover = 0xE71C;    // lighter grey
constexpr uint16_t kPressed = 0x8410;  // mid grey
constexpr uint16_t kDark = 0x4208;     // frame
constexpr uint16_t kCaption = 0x0010;  // navy caption bar
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kBlack = 0x0000;

constexpr int kBoxWidth = 460;
constexpr int kPad = 16;
constexpr int kCaptionHeight = 26;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 16;

// One choice of the box. The order in the list carries meaning: Enter gives the first button's
// answer and Esc the last one's. The label is a bare pointer, so its text must outlive the box;
// the rectangle stays empty until Layout sets it.
struct Button {
    const char* label;
    int answer;
    RECT rect;
};

// Paints with a colour-fill Blt. The rectangle comes by value, so it can be clipped to the surface
// here without changing the caller's; if nothing is left after clipping, no Blt is made.
void Fill(Surface* s, RECT r, uint16_t color) {
    DDBLTFX fx{};
    fx.dwSize = sizeof fx;
    fx.dwFillColor = color;
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, s->Width());
    r.bottom = std::min<LONG>(r.bottom, s->Height());
    if (r.left < r.right && r.top < r.bottom) s->Blt(&r, nullptr, nullptr, DDBLT_COLORFILL, &fx);
}

// A filled rectangle with a one-pixel frame.
void Panel(Surface* s, const RECT& r, uint16_t face, uint16_t frame) {
    // The frame colour goes over the whole area first, then the face covers all but the outermost
    // pixel on each side. In the other order the frame would hide the face.
    Fill(s, r, frame);
    Fill(s, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, face);
}

// Right and bottom edges are outside, as in Win32: a button from 296 to 392 is hit at x = 391 but
// not at 392.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The answer of a box closed without choosing: No, Cancel or OK.
int EscapeAnswer(const std::vector<Button>& buttons) { return buttons.back().answer; }

int FallbackBox(const char* text, const char* caption, const std::vector<Button>& buttons) {
    // No game window to draw in: SDL's own box, on the window thread.
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        // The same key rule as in the drawn box: Enter takes the first button, Esc the last. A
        // lone OK button gets both flags.
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].answer, buttons[i].label});
    }
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,    nullptr,     caption, text,
                           static_cast<int>(data.size()), data.data(), nullptr};
    // If SDL cannot show its box, the first button's answer is returned.
    int answer = buttons.front().answer;
    // The lambda uses this function's locals by reference, so the call has to be finished before
    // the answer is read below.
    detail::CallOnWindowThread([&] {
        if (SDL_ShowMessageBox(&box, &answer) != 0) answer = buttons.front().answer;
    });
    return answer;
}

// Holds the layout and pixels of one box. It draws on a private canvas on the game thread and
// hands copies to the window thread; RunBox decides what is hovered or pressed.
class BoxView {
public:
    BoxView(const char* text, const char* caption, std::vector<Button> buttons)
        : text_(text), caption_(caption), buttons_(std::move(buttons)) {
        font_ = CreateFont(15, 400, "");
        bold_ = CreateFont(15, 700, "");
        canvas_ = detail::NewPlainSurface(detail::kScreenWidth, detail::kScreenHeight);
        // The page is copied once, before the box covers it. Without a page to copy, the box
        // stands on black.
        if (!detail::CopyPrimary(&background_)) {
            background_.assign(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
        }
        // Comes last because measuring the text needs font_ and placing the buttons needs
        // buttons_.
        Layout();
    }
    ~BoxView() {
        canvas_->Release();
        DeleteFont(font_);
        DeleteFont(bold_);
    }
    // A copy would release the same canvas and fonts a second time.
    BoxView(const BoxView&) = delete;
    BoxView& operator=(const BoxView&) = delete;

    // False when either font is missing; MessageBox then uses the fallback box instead of drawing.
    bool Ready() const { return font_ && bold_; }
    std::vector<Button>& Buttons() { return buttons_; }

    void Draw(int hover, int pressed) {
        // Each drawing starts again from the saved page, so nothing of the previous hover or
        // pressed state remains.
        std::copy(background_.begin(), background_.end(), canvas_->Pixels());
        Panel(canvas_, box_, kFace, kDark);
        RECT bar{box_.left + 1, box_.top + 1, box_.right - 1, box_.top + kCaptionHeight};
        Fill(canvas_, bar, kCaption);
        RECT captionRect{bar.left + 8, bar.top, bar.right - 8, bar.bottom};
        DrawText(canvas_, bold_, caption_.c_str(), -1, &captionRect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS, kWhite);
        RECT body = text_rect_;
        DrawText(canvas_, font_, text_.c_str(), -1, &body, DT_LEFT | DT_WORDBREAK, kBlack);
        for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
            const Button& b = buttons_[static_cast<size_t>(i)];
            // Pressed wins over hover. An index of -1 matches no button.
            uint16_t face = i == pressed ? kPressed : i == hover ? kHover : kFace;
            Panel(canvas_, b.rect, face, kDark);
            RECT label = b.rect;
            DrawText(canvas_, font_, b.label, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kBlack);
        }
        // The posted call owns its own copy of the pixels, since the next Draw overwrites the
        // canvas, perhaps before the window thread has shown this picture.
        std::vector<uint16_t> picture(canvas_->Pixels(), canvas_->Pixels() + background_.size());
        detail::PostToWindowThread([picture = std::move(picture)] { sdl::ShowModalPicture(picture); });
    }

    int ButtonAt(int x, int y) const {
        for (size_t i = 0; i < buttons_.size(); ++i) {
            if (Inside(buttons_[i].rect, x, y)) return static_cast<int>(i);
        }
        return -1;
    }

private:
    void Layout() {
        const int textWidth = kBoxWidth - 2 * kPad;
        RECT measure{0, 0, textWidth, 0};
        int textHeight =
            font_ ? DrawText(nullptr, font_, text_.c_str(), -1, &measure, DT_CALCRECT | DT_WORDBREAK, 0) : 0;
        // The three pads lie above the text, between text and buttons, and below the buttons: 26 +
        // 48 + 28 = 102.
        const int fixed = kCaptionHeight + 3 * kPad + kButtonHeight;
        // The limit is 600 - 40 - 102 = 458 pixels of text, which makes a box 560 high with 20
        // pixels free above and below.
        textHeight = std::min(textHeight, detail::kScreenHeight - 40 - fixed);  // a longer text is cut
        const int height = fixed + textHeight;
        const int left = (detail::kScreenWidth - kBoxWidth) / 2;
        const int top = (detail::kScreenHeight - height) / 2;
        box_ = RECT{left, top, left + kBoxWidth, top + height};
        text_rect_ = RECT{left + kPad, top + kCaptionHeight + kPad, left + kPad + textWidth,
                          top + kCaptionHeight + kPad + textHeight};
        const int count = static_cast<int>(buttons_.size());
        // Centres the row of buttons. Two take 2 * 96 + 16 = 208 pixels, so with the box at 170
        // the first starts at 170 + 126 = 296 and the second at 408.
        const int row = count * kButtonWidth + (count - 1) * kButtonGap;
        int x = left + (kBoxWidth - row) / 2;
        const int y = box_.bottom - kPad - kButtonHeight;
        for (Button& b : buttons_) {
            b.rect = RECT{x, y, x + kButtonWidth, y + kButtonHeight};
            x += kButtonWidth + kButtonGap;
        }
    }

    std::string text_;
    std::string caption_;
    std::vector<Button> buttons_;
    Font* font_ = nullptr;
    Font* bold_ = nullptr;
    Surface* canvas_ = nullptr;
    std::vector<uint16_t> background_;
    RECT box_{};
    RECT text_rect_{};
};

// Runs until an answer is found, taking input directly from the queue. That is why focus and
// minimising have to be applied here as well. `closed` is only ever set to true, so the caller
// must start it at false.
int RunBox(BoxView& view, bool* closed) {
    const std::vector<Button>& buttons = view.Buttons();
    int hover = -1;
    int pressed = -1;
    view.Draw(hover, pressed);
    for (;;) {
        std::optional<detail::WindowInput> input = detail::TakeInput();
        if (!input) {
            // InstanceService gets its turn only when the wait ends without input.
            if (!detail::WaitForInput(50)) detail::InstanceService();
            continue;
        }
        switch (input->kind) {
            case detail::WindowInput::Kind::Close:
                *closed = true;
                return EscapeAnswer(buttons);
            case detail::WindowInput::Kind::Active:
                detail::SetWindowActive(input->on, /*send=*/false);
                break;
            case detail::WindowInput::Kind::Iconic:
                detail::SetWindowIconic(input->on);
                break;
            case detail::WindowInput::Kind::Mouse: {
                const int at = view.ButtonAt(input->x, input->y);
                if (input->message == WM_MOUSEMOVE) {
                    // Redraws only when the pointer enters or leaves a button, as each Draw copies
                    // the full screen.
                    if (at != hover) {
                        hover = at;
                        view.Draw(hover, pressed);
                    }
                } else if (input->message == WM_LBUTTONDOWN) {
                    pressed = at;
                    view.Draw(hover, pressed);
                } else if (input->message == WM_LBUTTONUP) {
                    // A click counts only if pressed and released on the same button: down on Yes
                    // and up on No answers nothing. A press outside the buttons leaves -1, which
                    // the first test rejects.
                    if (pressed >= 0 && at == pressed) return buttons[static_cast<size_t>(pressed)].answer;
                    pressed = -1;
                    view.Draw(hover, pressed);
                }
                break;
            }
            case detail::WindowInput::Kind::Key:
                if (!input->down) break;
                // These are virtual keys, not typed characters, so Y and N work with or without
                // Shift.
                switch (input->vk) {
                    case VK_RETURN:
                        return buttons.front().answer;
                    case VK_ESCAPE:
                        return EscapeAnswer(buttons);
                    case 'Y':
                        // Y and N count only in a Yes/No box; an OK box ignores them.
                        if (buttons.front().answer == IDYES) return IDYES;
                        break;
                    case 'N':
                        if (buttons.back().answer == IDNO) return IDNO;
                        break;
                    default:
                        break;
                }
                break;
        }
    }
}

}  // namespace

namespace backend {

int MessageBox(HWND, const char* text, const char* caption, UINT type) {
    std::fprintf(stderr, "MessageBox \"%s\": %s\n", caption, text);
    std::vector<Button> buttons;
    // The low four bits choose the set of buttons; other flags in `type` have no effect. Any set
    // not listed here gets a single OK.
    switch (type & 0xF) {
        case MB_YESNO:
            buttons = {{"Yes", IDYES, {}}, {"No", IDNO, {}}};
            break;
        case MB_OKCANCEL:
            buttons = {{"OK", IDOK, {}}, {"Cancel", IDCANCEL, {}}};
            break;
        default:
            buttons = {{"OK", IDOK, {}}};
            break;
    }
    if (!sdl::HasWindow()) return FallbackBox(text, caption, buttons);

    BoxView view(text, caption, buttons);
    if (!view.Ready()) return FallbackBox(text, caption, buttons);
    // The window thread shows the box with the system pointer, as the game's
    // own cursor is not drawn on it, and the page again once it is answered.
    bool closed = false;
    int answer = RunBox(view, &closed);
    // Posted after the loop, when no further Draw can put the box back on the screen.
    detail::PostToWindowThread([] { sdl::EndModalPicture(); });
    // Closing the window answers the box and still closes the window.
    if (closed) PostMessage(detail::MainWindow(), WM_CLOSE, 0, 0);
    return answer;
}

}  // namespace backend
}  // namespace plat
