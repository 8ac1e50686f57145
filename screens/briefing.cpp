// The briefing screen (mode 44).
#include "screens/briefing.h"

#include "engine/audio.h"
#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/map_view.h"
#include "engine/modal_loops.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/dice.h"
#include "foundation/draw_targets.h"
#include "foundation/fast_file.h"
#include "foundation/memory.h"
#include "foundation/paths.h"
#include "foundation/program.h"
#include "foundation/shape_tables.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "platform/clock.h"
#include "screens/campaign.h"
#include "screens/screen_state.h"

#include <cstdio>
#include <cstring>
#include <iterator>

// Runs the briefing screen as three exclusive views in one pane: the animated map, the bulletin
// and the map thumbnail. InitBriefingScreen reads the current campaign block's texts, loads the
// map's shapes and plays the opening animation, and only then are the header buttons enabled.
// DrawBriefingScreen is the steady loop: gPanelDirty tells it how much to repaint, and it moves
// the loops, flashes and teletype on by comparing gNow with stored times. BriefingButton switches
// views through gBriefingView and asks for a redraw. Leaving through the done button frees the
// texts and the map set, which is what makes the next visit load those of its own block.
int16_t gBriefingView = 0;
char* gBulletinText = nullptr;
int16_t gBulletinTop = 0;
int16_t gBulletinLines = 0;
char* gBriefingText = nullptr;
// First text line printed. It stays 0 while the text is still climbing and counts up only once
// gTeletypeTop has passed kTeletypeFullTop.
int32_t gTeletypeLine = 0;
int32_t gTeletypeTop = 0;
// Pixels risen within the current line, 0 to 17. The text is drawn from gTeletypeTop minus this,
// so both must be read together to know where it stands.
int16_t gTeletypePixel = 0;
int16_t gBriefingLines = 0;
int16_t gBriefMapFrame = 0;
uint8_t gBriefMapOpening = 0;
uint8_t gBriefMapLoaded = 0;
int16_t gFlashKind = 0;
// Steps 0 to 2 show the flash's three frames, step 3 paints the background over it and step 4 is a
// pause before the next flash is drawn by lot.
int16_t gFlashStep = 0;
int16_t gBriefingLoops[3] = {};
uint32_t gTeletypeTime = 0;
uint8_t gLeavingBriefing = 0;

namespace {

// The values index gBriefingButtons, so the order here must match the table's. The code also
// relies on the three header buttons coming first, as in the test button <= kDone.
enum BriefingButtonIx : int16_t { kBulletin, kThumbnail, kDone, kBulletinUp, kBulletinDown };

// The map animation's place, the thumbnail's and the bulletin's.
constexpr RECT kMapRect = {388, 200, 661, 387};
constexpr int32_t kThumbX = 451;
constexpr int32_t kThumbY = 240;
constexpr RECT kBulletinPane = {375, 176, 657, 415};
constexpr int16_t kBulletinPage = 11;  // lines a page of the bulletin shows
// The teletype: measured from 485 to 522, drawn from 504 up, cleared from 200.
constexpr int32_t kTeletypeLeft = 37;
constexpr int32_t kTeletypeRight = 347;
constexpr int32_t kTeletypeMeasureTop = 485;
constexpr int32_t kTeletypeBottom = 522;
constexpr int32_t kTeletypeStart = 504;
constexpr int32_t kTeletypeClearTop = 200;
constexpr int32_t kTeletypeClearBottom = 524;
constexpr int32_t kTeletypeFullTop = 235;  // the text scrolls by lines once its top is above this
constexpr int16_t kLinePixels = 18;
constexpr RECT kCaptionStrip = {609, 40, 787, 60};
constexpr int32_t kCaptionX = 626;
constexpr int32_t kCaptionY = 40;
// Indexes into gGuiText, in the order bulletin, thumbnail, done.
constexpr int16_t kCaptionTexts[3] = {246, 247, 150};
struct Point {
    int32_t x, y;
};
// The index is the flash kind, which also picks the shapes: three frames each from kFlashFrames
// on. Kind 3 at (622, 263) lies inside kBulletinPane, hence its special treatment as
// kBulletinFlash.
constexpr Point kFlashPositions[8] = {{0, 142},   {30, 113},  {88, 113},  {622, 263},
                                      {658, 263}, {701, 263}, {679, 525}, {752, 525}};
constexpr int16_t kBulletinFlash = 3;  // the flash over the bulletin board
// The three loops: first frame, frame count and place.
struct Loop {
    int32_t firstFrame, frames, x, y;
};
// The frame ranges adjoin in gBriefBtnShapes: 14 to 28, 29 to 65 and 66 to 93, so the flashes can
// start at 94. A changed count shifts what follows it.
constexpr Loop kLoops[3] = {{14, 15, 0, 0}, {29, 37, 657, 203}, {66, 28, 711, 382}};
constexpr int32_t kFlashFrames = 94;
constexpr int32_t kMapOpenFrames = 6;
constexpr int32_t kBriefMapFrames = 24;
constexpr int32_t kFrameWait = 60;  // ms each animation frame is shown
constexpr uint32_t kStepPeriod = 100;
constexpr int32_t kScreenWidth = 800;
constexpr int32_t kScreenHeight = 600;

constexpr uint16_t kHeaderFlags = BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW | BTN_ON_PRESS;
constexpr uint16_t kArrowFlags = BTN_PICTURE | BTN_PRE_DRAW;

const char kSampleText[] = "This is sample text.\n\nAn actual scenario briefing will appear\nhere eventually.";

// The RECT constants name their last pixel, while a SurfaceRect ends one past it, hence the added
// 1: the map's right edge 661 becomes 662 and its width 274.
SurfaceRect Target(const RECT& r) { return SurfaceRect{r.left, r.top, r.right + 1, r.bottom + 1, gBackSurface}; }

// The bulletin's page: whole lines only, as many as the arrows count on.
SurfaceRect BulletinPage() {
    SurfaceRect page = Target(kBulletinPane);
    page.bottom = page.top + kBulletinPage * kTextLineHeight;
    return page;
}

// Repaints a screen rectangle (exclusive edges) from the briefing background.
void RepaintBackground(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    SurfaceRect target = {left, top, right, bottom, gBackSurface};
    DrawShape(&target, &gBriefShapes, 0, -left, -top);
}

// Null outside a campaign and also when the campaign index stands on no block, so callers test the
// result before they read names from it.
const CampaignBlock* Block() { return gCampaignGame ? CurrentCampaignBlock() : nullptr; }

// A text of the scenario folder, or null.
char* ReadScenarioText(const char* name) {
    if (name == nullptr || name[0] == '\0') return nullptr;
    return static_cast<char*>(ReadWholeFile(name, READ_SCENARIO_DIR, nullptr, nullptr));
}

// The block's scenario name without its extension, cut on a copy.
void ScenarioBaseName(const CampaignBlock& block, char* out, size_t size) {
    // The precision limits the read to the field's size, so a name that fills the field without a
    // terminator is still copied correctly. The caller's buffer needs one byte more than the
    // field.
    std::snprintf(out, size, "%.*s", static_cast<int>(sizeof block.scenarioName), block.scenarioName);
    StripExtension(out);
}

void SetButtonFlags(int16_t button, uint16_t flags) { gBriefingButtons[button].flags = flags; }

// Overwrites the whole flag word, which also sets BTN_PICTURE again. Callers that want the arrows
// out of sight must therefore clear that bit after this call, not before.
void SetArrows(bool enabled) {
    for (int16_t button : {kBulletinUp, kBulletinDown}) {
        SetButtonFlags(button,
                       static_cast<uint16_t>(kArrowFlags | (enabled ? BTN_ENABLED : BTN_GREYED | BTN_NO_HOVER)));
    }
}

// The battlefield's map frames are there (a map without them shows only the
// opening frames).
bool HasMap() { return gBriefMapShapes.count >= static_cast<uint32_t>(kBriefMapFrames); }

void DrawMapFrame(ShapeTable* table, int32_t frame) {
    SurfaceRect target = Target(kMapRect);
    DrawShape(&target, table, frame, 0, 0);
    // The wait after each frame sets the animation's speed, so the loops that call this block
    // until they are through. gNow is refreshed first because time has passed since the last
    // frame.
    gNow = plat::timeGetTime();
    WaitMs(kFrameWait, 1);
}

void DrawTeletypeText() {
    // The pane's top rises while its bottom stays at 522, so more lines come into view as the text
    // climbs. At the start the top is 504, which leaves room for one line of 18 pixels.
    const SurfaceRect pane = {kTeletypeLeft, gTeletypeTop - gTeletypePixel, kTeletypeRight, kTeletypeBottom,
                              gBackSurface};
    SelectTextColor(13);
    PrintWrapped(gTeletypeLine, gBriefingText, &pane, 0);
    SelectTextColor(0);
}

void ClearTeletypePane() {
    RepaintBackground(kTeletypeLeft, kTeletypeClearTop, kTeletypeRight + 1, kTeletypeClearBottom + 1);
}

void FreeText(char*& text) {
    // Clearing the pointer matters as much as freeing: InitBriefingScreen takes a non-null pointer
    // as a text that is already loaded and does not read it again.
    MemFree(text);
    text = nullptr;
}

}  // namespace

// Rows follow BriefingButtonIx, with a greyed row without callbacks over the whole screen and the
// end record behind them. The flags of the first five rows are only starting values, since
// InitBriefingScreen replaces them.
ButtonRecord gBriefingButtons[] = {
    {BTN_ENABLED | kHeaderFlags, 609, 0, 665, 36, 201, -1, 0, BriefingButtonBackground, BriefingButtonCaption,
     BriefingButton, nullptr, ShowButtonHelp, nullptr},
    {BTN_ENABLED | kHeaderFlags, 670, 0, 726, 36, 202, -1, 0, BriefingButtonBackground, BriefingButtonCaption,
     BriefingButton, nullptr, ShowButtonHelp, nullptr},
    {BTN_ENABLED | BTN_PICTURE | BTN_PRE_DRAW | BTN_POST_DRAW, 731, 0, 787, 36, 203, -1, 0, BriefingButtonBackground,
     BriefingButtonCaption, BriefingButton, nullptr, ShowButtonHelp, nullptr},
    {BTN_ENABLED | kArrowFlags, 521, 421, 556, 446, 204, 24, 0, BriefingButtonBackground, nullptr, BriefingButton,
     nullptr, ShowButtonHelp, nullptr},
    {BTN_ENABLED | kArrowFlags, 483, 421, 517, 446, 205, 25, 0, BriefingButtonBackground, nullptr, BriefingButton,
     nullptr, ShowButtonHelp, nullptr},
    {BTN_GREYED, 0, 0, 800, 600, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {BTN_END, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {
// The initialiser exists for its call, which hands over the table and its seven rows, end record
// included, during static initialisation. The value itself is not read.
const bool kBriefingButtonsRemembered = RememberTableStart(gBriefingButtons, std::size(gBriefingButtons));
}  // namespace

void ResetBriefingGlobals() {
    FreeText(gBulletinText);
    FreeText(gBriefingText);
    gBriefingView = 0;
    gBulletinTop = gBulletinLines = 0;
    gTeletypeLine = gTeletypeTop = 0;
    gTeletypePixel = gBriefingLines = 0;
    gBriefMapFrame = 0;
    gBriefMapOpening = 0;
    gBriefMapLoaded = 0;
    gFlashKind = gFlashStep = 0;
    std::memset(gBriefingLoops, 0, sizeof gBriefingLoops);
    gTeletypeTime = 0;
    gLeavingBriefing = 0;
}

void ResetBriefingTeletype() {
    gTeletypeLine = 0;
    gTeletypePixel = 0;
    gTeletypeTop = kTeletypeStart;
    // Taking the present time as the last step makes the first pixel wait its full 100 ms.
    gTeletypeTime = gNow;
}

void InitBriefingScreen() {
    SetButtonTable(gBriefingButtons);
    // Back from a wait the view, flags and texts are still those the player left, so only the
    // button table is set again. Going on would throw the player back to the map.
    if (gPrevGameMode == GAME_WAIT) return;
    gBriefingView = 0;
    // The header buttons stay greyed until the opening animation has ended; AnimateBriefingMap
    // enables them. A click in between would start a second animation inside the first.
    for (int16_t button : {kBulletin, kThumbnail, kDone}) SetButtonFlags(button, kHeaderFlags | BTN_GREYED);
    SetArrows(/*enabled=*/false);
    for (int16_t button : {kBulletinUp, kBulletinDown}) {
        // SetArrows has just set the picture bit. It comes off here because the screen opens on
        // the map, where there is nothing to scroll.
        gBriefingButtons[button].flags &= static_cast<uint16_t>(~BTN_PICTURE);
    }
    std::memset(gBriefingLoops, 0, sizeof gBriefingLoops);
    gFlashKind = 0;
    gFlashStep = 0;
    // A zero time makes the loops and flashes take their first step at once instead of after 100
    // ms.
    gBriefingTime = 0;

    const CampaignBlock* block = Block();
    char base[sizeof block->scenarioName + 1] = {};
    if (block != nullptr) ScenarioBaseName(*block, base, sizeof base);
    if (gBulletinText == nullptr && block != nullptr) {
        char name[kPathMax];
        // A scenario whose name without extension is "hill" looks for "mvbullhill.txt". The file
        // may be missing: the text stays null, the line count becomes 0 and both arrows are
        // greyed.
        std::snprintf(name, sizeof name, "mvbull%s.txt", base);
        gBulletinText = ReadScenarioText(name);
        gBulletinTop = 0;
        const SurfaceRect pane = Target(kBulletinPane);
        gBulletinLines = gBulletinText != nullptr ? CountTextLines(gBulletinText, &pane) : 0;
    }
    if (gBriefingText == nullptr && block != nullptr) {
        char name[kPathMax];
        // A file name given by the block comes before the one built from the scenario's name.
        if (block->openTextFName[0] != '\0') {
            std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof block->openTextFName),
                          block->openTextFName);
        } else {
            std::snprintf(name, sizeof name, "mvbrief%s.txt", base);
        }
        gBriefingText = ReadScenarioText(name);
        ResetBriefingTeletype();
        // Left and right edges equal those of the drawing pane, so that the lines counted here
        // break where PrintWrapped breaks them. A null text counts 0 lines, which keeps
        // StepBriefingTeletype from printing it.
        const SurfaceRect pane = {kTeletypeLeft, kTeletypeMeasureTop, kTeletypeRight, kTeletypeBottom, gBackSurface};
        gBriefingLines = gBriefingText != nullptr ? CountTextLines(gBriefingText, &pane) : 0;
    }
    // The surfaces of tables this screen does not draw from are given up before its own are
    // loaded.
    for (ShapeTable* table : {&gStartShapes, &gBannerChShapes, &gCampaignShapes, &gPediaShapes}) {
        ReleaseShapeSurfaces(table);
    }
    PreloadShapeTable(&gBriefBtnShapes);
    LoadBriefingMap();
    if (block != nullptr && block->openVoiceFName[0] != '\0') PlayVoice(block->openVoiceFName);
    AnimateBriefingMap(1);
}

void LoadBriefingMap() {
    PreloadShapeTable(&gMapOpenShapes);
    if (gBriefMapLoaded) return;
    // Set before the checks below, so that a map without a set is looked up once and not on each
    // call. FreeBriefingMap clears it again for the next battle.
    gBriefMapLoaded = 1;
    // A map without a picture number of two digits has no briefing map; a
    // set missing from the archive would end the program when opened.
    if (gCurrentMap < 0 || gCurrentMap > 99) return;
    char name[16];
    std::snprintf(name, sizeof name, "brfmp%02d.s16", gCurrentMap);
    // Opened only to learn whether the archive holds the set, and closed at once; LoadShapeTable
    // then opens it by name. Map 7 asks for "brfmp07.s16".
    FastFileHandle* member = OpenFastFileEntry(name);
    if (member == nullptr) return;
    CloseFastFileEntry(member);
    LoadShapeTable(name, &gBriefMapShapes, 1);
    PreloadShapeTable(&gBriefMapShapes);
}

void FreeBriefingMap() {
    ReleaseShapeSurfaces(&gBriefMapShapes);
    FreeShapeTable(&gBriefMapShapes);
    gBriefMapLoaded = 0;
}

void AnimateBriefingMap(uint8_t open) {
    for (ShapeTable* table : {&gStartShapes, &gBannerChShapes, &gCampaignShapes, &gPediaShapes}) {
        ReleaseShapeSurfaces(table);
    }
    LoadBriefingMap();
    if (open) {
        gBriefMapOpening = 1;
        gFlashKind = 0;
        gFlashStep = 0;
        // Draws the screen under the animation while gBriefMapOpening is set, so that the finished
        // map does not appear before it has opened.
        ForceRedraw(1);
        for (int32_t frame = 0; frame < kMapOpenFrames; ++frame) DrawMapFrame(&gMapOpenShapes, frame);
        gBriefMapOpening = 0;
        // HasMap stands in the loop's condition, so a map without a set passes straight on to
        // enabling the buttons. With one, the opening takes 6 plus 24 frames of 60 ms, about 1.8
        // seconds.
        for (int32_t frame = 0; frame < kBriefMapFrames && HasMap(); ++frame) DrawMapFrame(&gBriefMapShapes, frame);
        // The last frame stays as the still picture that DrawBriefingScreen paints in view 0.
        gBriefMapFrame = kBriefMapFrames - 1;
        for (int16_t button : {kBulletin, kThumbnail, kDone}) {
            SetButtonFlags(button, static_cast<uint16_t>(kHeaderFlags | BTN_ENABLED));
        }
        ForceRedraw(0);
        // A mouse move made up at the present position lets the button under a resting pointer
        // react, now that it is enabled.
        ScanButtons(WM_MOUSEMOVE, gMouseX, gMouseY);
        return;
    }
    ForceRedraw(0);
    // Closing runs backwards and three times as fast: frames 23, 20, 17 and so on down to 2, eight
    // in all, before the six opening frames in reverse.
    for (int32_t frame = kBriefMapFrames - 1; frame >= 2 && HasMap(); frame -= 3) DrawMapFrame(&gBriefMapShapes, frame);
    for (int32_t frame = kMapOpenFrames - 1; frame >= 0; --frame) DrawMapFrame(&gMapOpenShapes, frame);
}

void DrawBriefingScreen() {
    // Bit 1 asks for the whole screen and bit 2 for the moving parts and the buttons. The full
    // repaint covers the moving parts too, so it ends by setting bit 2 and falls into the next
    // block.
    if (gPanelDirty & 0x1) {
        DrawShape(&gScreenTarget, &gBriefShapes, 0, 0, 0);
        if (gBriefingView == 0) {
            if (gBriefMapOpening) {
                DrawShape(&gScreenTarget, &gMapOpenShapes, gBriefMapFrame, kMapRect.left, kMapRect.top);
            } else if (HasMap()) {
                DrawShape(&gScreenTarget, &gBriefMapShapes, gBriefMapFrame, kMapRect.left, kMapRect.top);
            }
        } else if (gBriefingView == 2) {
            // Map numbers count from 1 and thumbnail frames from 0, so map 1 shows frame 0. Map 0
            // or a number past the table leaves the place empty.
            if (gCurrentMap >= 1 && static_cast<uint32_t>(gCurrentMap) <= gThumbsShapes.count) {
                DrawShape(&gScreenTarget, &gThumbsShapes, gCurrentMap - 1, kThumbX, kThumbY);
            }
        } else {
            DrawShape(&gScreenTarget, &gBriefBtnShapes, 1, 361, 120);
            DrawShape(&gScreenTarget, &gBriefBtnShapes, 2, 362, 365);
            if (gCampaignGame) {
                DrawBulletinText();
            } else {
                SelectTextColor(13);
                const SurfaceRect pane = BulletinPage();
                PrintWrapped(0, kSampleText, &pane, 0);
                SelectTextColor(0);
            }
        }
        gPanelDirty = 2;
    }
    if (gPanelDirty & 0x2) {
        for (int i = 0; i < 3; ++i) {
            DrawShape(&gScreenTarget, &gBriefBtnShapes, kLoops[i].firstFrame + gBriefingLoops[i], kLoops[i].x,
                      kLoops[i].y);
        }
        if (gFlashStep < 4) {
            DrawBriefingFlash();
            // This flash lies over the board and has just painted across the text, so the text is
            // printed again on top. The call also draws both arrows.
            if (gFlashKind == kBulletinFlash && gBriefingView == 1 && gCampaignGame) DrawBulletinText();
        }
        if (gNow - gBriefingTime >= kStepPeriod) {
            if (gFlashStep < 4) {
                // One count per 100 ms, so a flash lasts from step 0 to step 4 and the next kind
                // is drawn on the tick after that.
                ++gFlashStep;
            } else {
                gFlashKind = static_cast<int16_t>(NextRandom(8));
                gFlashStep = 0;
                // The bulletin's flash would show through the map.
                while (gBriefingView == 0 && gFlashKind == kBulletinFlash) {
                    gFlashKind = static_cast<int16_t>(NextRandom(8));
                }
            }
            for (int i = 0; i < 3; ++i) {
                // Two frames a tick, each with its own wrap check. Loop 0 with 15 frames goes from
                // 14 to 1 and so shows its odd frames on the second round, while loop 2 with 28
                // frames shows only the even ones.
                for (int step = 0; step < 2; ++step) {
                    if (++gBriefingLoops[i] >= kLoops[i].frames) gBriefingLoops[i] = 0;
                }
            }
            gBriefingTime = gNow;
        }
        DrawCurrentButtons();
    }
    gNow = plat::timeGetTime();
    // Runs to one past the last line, so the pane is wiped only after the last line has had its
    // time. From then on it is cleared on each draw.
    if (gTeletypeLine < gBriefingLines + 1) {
        StepBriefingTeletype();
    } else {
        ClearTeletypePane();
    }
    gPanelDirty = 0;
    const CampaignBlock* block = Block();
    // Starts the voice over when it has ended. gLeavingBriefing holds this back while the done
    // button's closing animation redraws the screen, or the voice just stopped would begin again.
    if (block != nullptr && block->openVoiceFName[0] != '\0' && MusicIsStoppedYN() && !gLeavingBriefing) {
        PlayVoice(block->openVoiceFName);
    }
}

void DrawBriefingFlash() {
    if (gFlashKind < 0 || gFlashKind >= static_cast<int16_t>(std::size(kFlashPositions))) return;
    const Point at = kFlashPositions[gFlashKind];
    // Three frames a kind: kind 3 uses 103 to 105 and kind 7, the last, 115 to 117.
    const int32_t first = kFlashFrames + 3 * gFlashKind;
    if (gFlashStep <= 2) {
        DrawShape(&gScreenTarget, &gBriefBtnShapes, first + gFlashStep, at.x, at.y);
    } else if (gFlashStep == 3) {
        int32_t width = 0;
        int32_t height = 0;
        // The first frame's size serves for all three when the flash is wiped, so the other two
        // must not be larger or they would leave edges behind.
        if (GetShapeSize(&gBriefBtnShapes, first, &width, &height)) {
            RepaintBackground(at.x, at.y, at.x + width, at.y + height);
        }
    }
}

void StepBriefingTeletype() {
    if (gNow - gTeletypeTime > 99 && gTeletypeLine < gBriefingLines + 1) {
        ++gTeletypePixel;
        gTeletypeTime = gNow;
        if (gTeletypePixel > kLinePixels - 1) {
            gTeletypePixel = 0;
            // From 504 the top falls by 18 a line and is 234 after 15 lines, below 235. From then
            // on the top stays and the first line counts up instead. As the pixel count returns to
            // 0 in the same step, the text rises smoothly in both phases, one line in about 1.8
            // seconds.
            if (gTeletypeTop < kTeletypeFullTop) {
                ++gTeletypeLine;
            } else {
                gTeletypeTop -= kLinePixels;
            }
        }
    }
    if (gTeletypeLine < gBriefingLines) {
        ClearTeletypePane();
        DrawTeletypeText();
    }
}

void DrawBulletinText() {
    if (gBulletinText != nullptr) {
        const SurfaceRect pane = BulletinPage();
        SelectTextColor(13);
        PrintWrapped(gBulletinTop, gBulletinText, &pane, 0);
        SelectTextColor(0);
    }
    ButtonRecord& up = gBriefingButtons[kBulletinUp];
    ButtonRecord& down = gBriefingButtons[kBulletinDown];
    const bool canUp = gBulletinTop > 0;
    const bool canDown = gBulletinTop + kBulletinPage < gBulletinLines;
    up.flags = static_cast<uint16_t>(kArrowFlags | (canUp ? BTN_ENABLED : BTN_GREYED | BTN_NO_HOVER));
    down.flags = static_cast<uint16_t>(kArrowFlags | (canDown ? BTN_ENABLED : BTN_GREYED | BTN_NO_HOVER));
    DrawHotSpot(gBriefingButtons, kBulletinUp);
    DrawHotSpot(gBriefingButtons, kBulletinDown);
}

void ClearBulletinPane() {
    const SurfaceRect pane = Target(kBulletinPane);
    SurfaceRect target = pane;
    // The target is the pane alone, so the background and both board pieces are clipped to it and
    // their screen positions are made relative to its corner: the first piece, at (361, 120), is
    // drawn at (-14, -56).
    DrawShape(&target, &gBriefShapes, 0, -pane.left, -pane.top);
    DrawShape(&target, &gBriefBtnShapes, 1, 361 - pane.left, 120 - pane.top);
    DrawShape(&target, &gBriefBtnShapes, 2, 362 - pane.left, 365 - pane.top);
    const int16_t kind = gFlashKind;
    const int16_t step = gFlashStep;
    // The bulletin's flash is part of what the pane shows and was just painted over, so it is
    // drawn again. Kind and step are only borrowed: without putting them back, the flash now
    // running elsewhere would jump here.
    gFlashKind = kBulletinFlash;
    // Steps 3 and 4 would wipe the board with the background or draw nothing, so the first frame
    // stands in for them.
    if (gFlashStep > 2) gFlashStep = 0;
    DrawBriefingFlash();
    gFlashKind = kind;
    gFlashStep = step;
}

void ScrollBulletinUp() {
    if (--gBulletinTop < 0) gBulletinTop = 0;
    ClearBulletinPane();
    DrawBulletinText();
}

void ScrollBulletinDown() {
    ++gBulletinTop;
    // Keeps the last page full: 20 lines allow a top line of at most 9. A text of 5 lines gives -6
    // here, which the next check lifts to 0.
    if (gBulletinLines < gBulletinTop + kBulletinPage)
        gBulletinTop = static_cast<int16_t>(gBulletinLines - kBulletinPage);
    if (gBulletinTop < 0) gBulletinTop = 0;
    ClearBulletinPane();
    DrawBulletinText();
}

void RepaintBriefingBelowTeletype() {
    RepaintBackground(0, kScreenHeight - kTeletypeBottom, kScreenWidth, kScreenHeight);
    const int16_t kind = gFlashKind;
    gFlashKind = static_cast<int16_t>(6 + NextRandom(2));
    DrawBriefingFlash();
    gFlashKind = kind;
}

void BriefingButtonBackground(int16_t button) {
    if (button < 0 || button > kBulletinDown) return;
    const ButtonRecord& b = gBriefingButtons[button];
    RepaintBackground(b.left, b.top, b.right + 1, b.bottom + 1);
    // The three header buttons share one caption strip, so redrawing one of them also wipes the
    // caption. The arrows leave it alone.
    if (button <= kDone) {
        RepaintBackground(kCaptionStrip.left, kCaptionStrip.top, kCaptionStrip.right + 1, kCaptionStrip.bottom + 1);
    }
}

void BriefingButtonCaption(int16_t button) {
    // Only the button under the pointer may write into the shared strip, or the button drawn last
    // would decide the caption. A checked button, whose view is already open, shows none.
    if (button < 0 || button > kDone || button != gHotSpotIx) return;
    const ButtonRecord& b = gBriefingButtons[button];
    if (b.flags & BTN_CHECKED) return;
    const char* text = gGuiText[kCaptionTexts[button]];
    RepaintBackground(kCaptionStrip.left, kCaptionStrip.top, kCaptionStrip.right + 1, kCaptionStrip.bottom + 1);
    if (text == nullptr) return;
    SelectTextColor(13);
    PrintAt(kCaptionX, kCaptionY, &gScreenTarget, "%s", text);
    SelectTextColor(0);
}

void BriefingButton() {
    ButtonRecord& bulletin = gBriefingButtons[kBulletin];
    ButtonRecord& thumbnail = gBriefingButtons[kThumbnail];
    switch (gHotSpotIx) {
        case kBulletin:
            if (gBriefingView == 0) {
                // Flags change before the closing animation, whose first redraw then shows the
                // button as checked. gBriefingView stays 0 until the animation is over, because
                // that redraw must still paint the map.
                bulletin.flags |= BTN_CHECKED | BTN_NO_HOVER;
                AnimateBriefingMap(0);
            } else if (gBriefingView == 2) {
                bulletin.flags ^= BTN_CHECKED;
                thumbnail.flags ^= BTN_CHECKED;
                bulletin.flags |= BTN_NO_HOVER;
                thumbnail.flags &= static_cast<uint16_t>(~(BTN_CHECKED | BTN_PRESSED | BTN_NO_HOVER));
            } else {
                // The bulletin is already open, so the click is only used up.
                gLeftButtonDown = 0;
                return;
            }
            // Shows both arrows for now. In a campaign the redraw below reaches DrawBulletinText,
            // which greys those that have nowhere to scroll.
            SetArrows(/*enabled=*/true);
            gBriefingView = 1;
            gLeftButtonDown = 0;
            ForceRedraw(0);
            return;
        case kThumbnail:
            if (gBriefingView == 0) {
                thumbnail.flags |= BTN_CHECKED;
                AnimateBriefingMap(0);
            } else if (gBriefingView == 1) {
                bulletin.flags ^= BTN_CHECKED;
                thumbnail.flags ^= BTN_CHECKED;
            } else {
                return;
            }
            // Makes the bulletin selectable again whichever view was open before, while the
            // thumbnail button stops reacting to the pointer.
            bulletin.flags &= static_cast<uint16_t>(~(BTN_CHECKED | BTN_PRESSED | BTN_NO_HOVER));
            thumbnail.flags |= BTN_NO_HOVER;
            SetArrows(/*enabled=*/false);
            // Nothing to scroll over the thumbnail: the arrows are not shown.
            for (int16_t button : {kBulletinUp, kBulletinDown}) {
                gBriefingButtons[button].flags &= static_cast<uint16_t>(~BTN_PICTURE);
            }
            gBriefingView = 2;
            ForceRedraw(0);
            return;
        case kDone:
            gVoicePlaying = 0;
            // Must be set before the music stops, because AnimateBriefingMap redraws the screen
            // and DrawBriefingScreen restarts a voice it finds stopped.
            gLeavingBriefing = 1;
            StopMusic();
            if (gBriefingView == 0) AnimateBriefingMap(0);
            FreeText(gBulletinText);
            FreeText(gBriefingText);
            gLeavingBriefing = 0;
            SetGameMode(GAME_CAMPAIGN, 1);
            // Has to follow the closing animation, which calls LoadBriefingMap and would load the
            // set again if it were already gone.
            FreeBriefingMap();
            return;
        case kBulletinUp:
            ScrollBulletinUp();
            return;
        case kBulletinDown:
            ScrollBulletinDown();
            return;
        default:
            return;
    }
}
