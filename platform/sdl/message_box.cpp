// Message boxes drawn in the game window by our own code: a framed box with
// the caption, the wrapped text and its buttons over the current picture, in
// a loop of its own that keeps the window alive (focus, exposure, other
// instances) until the player answers with the mouse or with Enter, Esc, Y or N.
#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/text.h"
#include "platform/window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {
namespace {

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

struct Button {
    const char* label;
    int answer;
    RECT rect;
};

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
    Fill(s, r, frame);
    Fill(s, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, face);
}

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The answer of a box closed without choosing: No, Cancel or OK.
int EscapeAnswer(const std::vector<Button>& buttons) { return buttons.back().answer; }

int FallbackBox(const char* text, const char* caption, const std::vector<Button>& buttons) {
    // No game window to draw in: SDL's own box.
    std::vector<SDL_MessageBoxButtonData> data;
    for (size_t i = 0; i < buttons.size(); ++i) {
        Uint32 flags = 0;
        if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (i + 1 == buttons.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        data.push_back(SDL_MessageBoxButtonData{flags, buttons[i].answer, buttons[i].label});
    }
    SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION,    nullptr,     caption, text,
                           static_cast<int>(data.size()), data.data(), nullptr};
    int answer = buttons.front().answer;
    if (SDL_ShowMessageBox(&box, &answer) != 0) answer = buttons.front().answer;
    return answer;
}

class BoxView {
public:
    BoxView(const char* text, const char* caption, std::vector<Button> buttons)
        : text_(text), caption_(caption), buttons_(std::move(buttons)) {
        font_ = CreateFont(15, 400, "");
        bold_ = CreateFont(15, 700, "");
        canvas_ = detail::NewPlainSurface(detail::kScreenWidth, detail::kScreenHeight);
        if (!detail::CopyPrimary(&background_)) {
            background_.assign(static_cast<size_t>(detail::kScreenWidth) * detail::kScreenHeight, 0);
        }
        Layout();
    }
    ~BoxView() {
        canvas_->Release();
        DeleteFont(font_);
        DeleteFont(bold_);
    }
    BoxView(const BoxView&) = delete;
    BoxView& operator=(const BoxView&) = delete;

    bool Ready() const { return font_ && bold_; }
    std::vector<Button>& Buttons() { return buttons_; }

    void Draw(int hover, int pressed) {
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
            uint16_t face = i == pressed ? kPressed : i == hover ? kHover : kFace;
            Panel(canvas_, b.rect, face, kDark);
            RECT label = b.rect;
            DrawText(canvas_, font_, b.label, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE, kBlack);
        }
        sdl::ShowPicture(canvas_->Pixels());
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
        const int fixed = kCaptionHeight + 3 * kPad + kButtonHeight;
        textHeight = std::min(textHeight, detail::kScreenHeight - 40 - fixed);  // a longer text is cut
        const int height = fixed + textHeight;
        const int left = (detail::kScreenWidth - kBoxWidth) / 2;
        const int top = (detail::kScreenHeight - height) / 2;
        box_ = RECT{left, top, left + kBoxWidth, top + height};
        text_rect_ = RECT{left + kPad, top + kCaptionHeight + kPad, left + kPad + textWidth,
                          top + kCaptionHeight + kPad + textHeight};
        const int count = static_cast<int>(buttons_.size());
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

int RunBox(BoxView& view, bool* closed) {
    const std::vector<Button>& buttons = view.Buttons();
    int hover = -1;
    int pressed = -1;
    view.Draw(hover, pressed);
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEventTimeout(&e, 50)) {
            detail::InstanceService();
            continue;
        }
        int x = 0;
        int y = 0;
        switch (e.type) {
            case SDL_QUIT:
                *closed = true;
                return EscapeAnswer(buttons);
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    *closed = true;
                    return EscapeAnswer(buttons);
                }
                sdl::HandleWindowEvent(e.window);
                view.Draw(hover, pressed);
                break;
            case SDL_MOUSEMOTION:
                sdl::LogicalPoint(e.motion.x, e.motion.y, &x, &y);
                detail::SetCursorPosition(x, y);
                if (int h = view.ButtonAt(x, y); h != hover) {
                    hover = h;
                    view.Draw(hover, pressed);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                sdl::LogicalPoint(e.button.x, e.button.y, &x, &y);
                pressed = view.ButtonAt(x, y);
                view.Draw(hover, pressed);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) break;
                sdl::LogicalPoint(e.button.x, e.button.y, &x, &y);
                if (pressed >= 0 && view.ButtonAt(x, y) == pressed) return buttons[static_cast<size_t>(pressed)].answer;
                pressed = -1;
                view.Draw(hover, pressed);
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        return buttons.front().answer;
                    case SDLK_ESCAPE:
                        return EscapeAnswer(buttons);
                    case SDLK_y:
                        if (buttons.front().answer == IDYES) return IDYES;
                        break;
                    case SDLK_n:
                        if (buttons.back().answer == IDNO) return IDNO;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace

namespace backend {

int MessageBox(HWND, const char* text, const char* caption, UINT type) {
    std::fprintf(stderr, "MessageBox \"%s\": %s\n", caption, text);
    std::vector<Button> buttons;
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
    if (!sdl::Window()) return FallbackBox(text, caption, buttons);

    BoxView view(text, caption, buttons);
    if (!view.Ready()) return FallbackBox(text, caption, buttons);
    // The player needs a pointer while the game's own cursor is not drawn.
    const int cursorWas = SDL_ShowCursor(SDL_QUERY);
    SDL_ShowCursor(SDL_ENABLE);
    bool closed = false;
    int answer = RunBox(view, &closed);
    SDL_ShowCursor(cursorWas);
    sdl::Reshow();
    // Closing the window answers the box and still closes the window.
    if (closed) PostMessage(detail::MainWindow(), WM_CLOSE, 0, 0);
    return answer;
}

}  // namespace backend
}  // namespace plat
