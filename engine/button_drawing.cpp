/*
 * Paints buttons from ButtonRecord tables: picture, blink overlay, label and the record's own draw
 * callbacks, with DrawHotSpot doing this for one record. GetButtonShapeTable turns a global
 * picture number into a shape set and a frame in it, and leaves the state offsets in shared
 * globals, which must be read before its next call. Hovering is judged from gHotSpotIx and
 * gHotSpotList, while gShownHotSpotIx remembers the button ShowButtonHelp handled last, so that it
 * can be redrawn when the mouse moves on. The blink and flash routines record which button is
 * affected and since when.
 */
#include "engine/button_drawing.h"

#include "engine/buttons.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "engine/page_output.h"
#include "engine/shape_drawing.h"
#include "engine/shapes16.h"
#include "foundation/program.h"
#include "foundation/popup_messages.h"
#include "foundation/text_draw.h"
#include "foundation/text_tables.h"
#include "foundation/unit_shapes.h"
#include "platform/clock.h"
#include "screens/army_manage.h"
#include "screens/campaign_screen.h"
#include "world/equipment.h"
#include "world/units.h"

#include <iterator>

// When not zero, DrawHotSpot returns before drawing anything or running a callback.
// DrawHoverButton and DrawButtonPictureAt do not look at it.
uint8_t gButtonsHidden = 0;
// These four are extra results of GetButtonShapeTable, overwritten by each call: the distance from
// a button's base frame to its frame for each state.
int16_t gButtonNormalOffset = 0;
int16_t gButtonHoverOffset = 0;
int16_t gButtonPressedOffset = 0;
int16_t gButtonGreyedOffset = 0;
// Index of the blinking button in the current table, -1 for none. DrawHotSpot adds the overlay
// only for this index.
int16_t gBlinkButtonIx = -1;
// Selects the overlay frame that DrawHotSpot draws.
int16_t gBlinkPhase = 0;
int16_t gBlinkStep = 1;
int16_t gBlinkCount = 0;
uint32_t gBlinkTime = 0;
// Index of the flashing button, -1 for none.
int16_t gFlashButtonIx = -1;
uint32_t gFlashTime = 0;

namespace {

// Text colours of the labels.
constexpr int32_t kLabelColour = 0;
constexpr int32_t kHoverColour = 1;
constexpr int32_t kPressedColour = 2;
// The campaign screen's buttons 6 to 11 keep their own label colours.
constexpr int16_t kFirstCampaignColourButton = 6;
// Indexed by the button's number minus 6, so button 8 takes the third entry, 7.
constexpr int32_t kCampaignLabelColours[] = {5, 12, 7, 17, 4, 6};

// The frame marking a pressed act-on-press button, centred on it.
constexpr int32_t kOnPressMarkerFrame = 2;

// One range of button picture numbers: its set, the first number, the frame
// of that number and the state offsets.
struct ShapeRange {
    // Both ends are inclusive. The ranges don't overlap, so their order in the table doesn't
    // matter.
    int16_t first;
    int16_t last;
    ShapeTable* table;
    int16_t firstFrame;
    // Added to the base frame for that state; 0 means the state looks like the normal picture.
    int16_t hover;
    int16_t pressed;
    int16_t greyed;
};

// 113, 148 and 152 name no frame: their ranges start at frame -1.
const ShapeRange kShapeRanges[] = {
    {0, 0, &gStartShapes, 0, 0, 0, 0},
    {1, 1, &gBannerChShapes, 0, 0, 0, 0},
    {2, 2, &gCampaignShapes, 0, 0, 0, 0},
    {3, 3, &gBriefShapes, 0, 0, 0, 0},
    {4, 12, &gManageShapes, 0, 0, 0, 0},
    {13, 42, &gStatsShapes, 0, 0, 0, 0},
    {43, 59, &gBannersShapes, 0, 0, 0, 0},
    {60, 63, &gConfigPanelShapes, 0, 0, 0, 0},
    {64, 110, &gConfigShapes, 0, 0, 0, 0},
    {111, 111, &gPathShapes, 0, 0, 0, 0},
    {112, 112, &gCampaignScreenShapes, 0, 0, 0, 0},
    {113, 132, &gScreenArtShapes, -1, 0, 0, 0},
    {133, 133, &gPediaShapes, 0, 0, 0, 0},
    {134, 134, &gCareerShapes, 0, 0, 0, 0},
    {135, 147, &gGameOptShapes, 0, 0, 0, 0},
    {148, 151, &gBarBaseShapes, -1, 0, 0, 0},
    {152, 158, &gViewUnitShapes, -1, 0, 0, 0},
    {159, 159, &gMapListShapes, 0, 0, 0, 0},
    {160, 162, &gBadgesShapes, 0, 0, 0, 0},
    {163, 174, &gBadgesShapes, 3, 0, 12, 24},
    {175, 175, &gLoadSaveShapes, 0, 0, 0, 0},
    {176, 414, &gKstBtnsShapes, 0, 239, 478, 717},
};

bool IsPressedOrChecked(const ButtonRecord& b) { return (b.flags & (BTN_PRESSED | BTN_CHECKED)) != 0; }

// The button is the one under the mouse, in the current table, and that
// table is the one the redraw began with.
bool IsHovered(const ButtonRecord* table, int16_t index) {
    // Index and table are both compared, because the same index exists in other tables too.
    return index == gHotSpotIx && table == gHotSpotList && gHotSpotList == gDrawHotSpotList;
}

void FrameOffsets(const ShapeTable* table, int32_t frame, int32_t* x, int32_t* y) {
    *x = 0;
    *y = 0;
    // A missing set or a frame outside it leaves the offsets at 0. Negative frames are tested
    // first, since the cast would turn them into large unsigned numbers.
    if (table == nullptr || table->entries == nullptr || frame < 0 || static_cast<uint32_t>(frame) >= table->count) {
        return;
    }
    *x = table->entries[frame].xOffset;
    *y = table->entries[frame].yOffset;
}

int32_t FrameWidth(const ShapeTable* table, int32_t frame) {
    // Starts at 0, so the result is defined even if GetShapeSize writes nothing.
    int32_t width = 0;
    GetShapeSize(const_cast<ShapeTable*>(table), frame, &width, nullptr);
    return width;
}

// Draws `frame` of the set where the button's picture goes.
void DrawButtonFrame(const ButtonRecord& b, ShapeTable* table, int32_t frame) {
    int32_t dx = 0;
    int32_t dy = 0;
    FrameOffsets(table, frame, &dx, &dy);
    DrawShape(&gScreenTarget, table, frame, b.left + dx, b.top + dy);
}

const char* GuiText(int16_t index) {
    // Null for a number outside the table, which DrawLabel and ShowButtonHelp take as "no text".
    if (index < 0 || index >= static_cast<int16_t>(std::size(gGuiText))) return nullptr;
    return gGuiText[index];
}

void DrawLabel(ButtonRecord* table, int16_t index, const ButtonRecord& b, ShapeTable* pictureTable,
               int32_t pictureFrame) {
    const char* text = GuiText(b.helpText);
    if (text == nullptr) return;
    const int32_t width = GetTextWidth(text);
    // Slightly above the middle: a button from 100 to 120 gets its text at 107. The centred layout
    // below doesn't use this value.
    const int32_t y = b.top + (b.bottom - b.top) / 2 - 3;
    const bool hovered = IsHovered(table, index);
    const bool pressed = IsPressedOrChecked(b);
    int32_t colour = kLabelColour;
    // There are three layouts: text centred on the picture, text to the right of the picture, and
    // text centred in a button without BTN_PICTURE, which includes BTN_PLAIN_PICTURE buttons.
    if ((b.flags & BTN_PICTURE) != 0 && (b.flags & BTN_LABEL_CENTRED) != 0) {
        int32_t shift = 0;
        if (pressed) {
            colour = kPressedColour;
            // The text moves down two pixels with the pressed picture.
            shift = 2;
        } else if (hovered && (b.flags & BTN_ENABLED) != 0) {
            colour = kHoverColour;
        }
        SelectTextColor(colour);
        // Starts a third of the way down: a button from 100 to 130 gets its text at 110, or 112
        // when pressed.
        PrintCentered(b.left, b.top + (b.bottom - b.top) / 3 + shift, b.right, b.bottom + shift, &gScreenTarget, "%s",
                      text);
    } else if ((b.flags & BTN_PICTURE) != 0) {
        if (pressed) {
            colour = kPressedColour;
        } else if (hovered) {
            colour = kHoverColour;
        }
        SelectTextColor(colour);
        // Starts five pixels beyond the width of the frame actually drawn, so the text moves if a
        // state's frame has another width.
        PrintAt(b.left + FrameWidth(pictureTable, pictureFrame) + 5, y, &gScreenTarget, "%s", text);
    } else {
        if (pressed) {
            colour = kPressedColour;
        } else if (hovered) {
            colour = kHoverColour;
        }
        const int16_t campaignSlot = static_cast<int16_t>(index - kFirstCampaignColourButton);
        // On the campaign screen the button's own colour replaces the hover and pressed colours
        // chosen above.
        if (table == gCampaignButtons && campaignSlot >= 0 &&
            campaignSlot < static_cast<int16_t>(std::size(kCampaignLabelColours))) {
            colour = kCampaignLabelColours[campaignSlot];
        }
        SelectTextColor(colour);
        PrintAt(b.left + (b.right - b.left) / 2 - width / 2, y, &gScreenTarget, "%s", text);
    }
    // Puts the normal colour back so that text printed later doesn't inherit this label's.
    SelectTextColor(kLabelColour);
}

}  // namespace

// Works on `shape` in place: a global picture number goes in and the frame within the returned set
// comes out. On failure the number stays as it was, the offsets are 0 and the result is null.
ShapeTable* GetButtonShapeTable(int16_t* shape) {
    gButtonNormalOffset = 0;
    gButtonHoverOffset = 0;
    gButtonPressedOffset = 0;
    gButtonGreyedOffset = 0;
    if (shape == nullptr) return nullptr;
    const int16_t n = *shape;
    for (const ShapeRange& range : kShapeRanges) {
        if (n < range.first || n > range.last) continue;
        // Number 170 lies in the range from 163, which starts at frame 3, so it is frame 10, with
        // 22 for pressed and 34 for greyed.
        const int16_t frame = static_cast<int16_t>(range.firstFrame + (n - range.first));
        // A range starting at -1 has no picture for its first number: 113 ends here, while 114 is
        // frame 0.
        if (frame < 0) return nullptr;
        *shape = frame;
        gButtonHoverOffset = range.hover;
        gButtonPressedOffset = range.pressed;
        gButtonGreyedOffset = range.greyed;
        return range.table;
    }
    return nullptr;
}

void DrawHotSpot(ButtonRecord* table, int16_t index) {
    if (table == nullptr || gButtonsHidden) return;
    // The index is not checked here; DrawButton and DrawButtonTable make sure of it before
    // calling.
    ButtonRecord& b = table[index];
    ShapeTable* pictureTable = nullptr;
    int32_t pictureFrame = -1;
    if ((b.flags & BTN_PICTURE) != 0) {
        // Runs before the shape number is read, so a change the callback makes to the record's
        // picture shows in this same draw. It is skipped while gPanelDirty is set.
        if (gPanelDirty == 0 && (b.flags & BTN_PRE_DRAW) != 0 && b.preDraw != nullptr) b.preDraw(index);
        int16_t frame = b.shape;
        pictureTable = GetButtonShapeTable(&frame);
        if (pictureTable != nullptr) {
            int16_t offset = gButtonNormalOffset;
            // Pressed or checked wins over greyed, and greyed over hover. DrawButtonPictureAt puts
            // greyed first.
            if (IsPressedOrChecked(b)) {
                offset = gButtonPressedOffset;
            } else if ((b.flags & BTN_GREYED) != 0) {
                offset = gButtonGreyedOffset;
            } else if (IsHovered(table, index) && (b.flags & BTN_NO_HOVER) == 0) {
                offset = gButtonHoverOffset;
            }
            pictureFrame = frame + offset;
            DrawButtonFrame(b, pictureTable, pictureFrame);
            if (IsPressedOrChecked(b) && (b.flags & BTN_ON_PRESS) != 0) {
                int32_t w = 0;
                int32_t h = 0;
                // The marker's size is needed to centre it on the button, whatever the size of the
                // button's own picture.
                GetShapeSize(&gBarBaseShapes, kOnPressMarkerFrame, &w, &h);
                DrawShape(&gScreenTarget, &gBarBaseShapes, kOnPressMarkerFrame, (b.left + b.right) / 2 - w / 2,
                          (b.top + b.bottom) / 2 - h / 2);
            }
        }
    } else if ((b.flags & BTN_PLAIN_PICTURE) != 0) {
        // Plain pictures show their base frame in every state, and preDraw is not called for them.
        int16_t frame = b.shape;
        pictureTable = GetButtonShapeTable(&frame);
        if (pictureTable != nullptr) {
            pictureFrame = frame;
            DrawButtonFrame(b, pictureTable, pictureFrame);
        }
    }
    if (pictureTable != nullptr && (b.flags & BTN_BLINK) != 0 && index == gBlinkButtonIx) {
        // The overlay frame is counted from the button's global picture number.
        int32_t dx = 0;
        int32_t dy = 0;
        // Uses the offsets of the picture frame just drawn, not those of the overlay frame, so the
        // overlay sits where the picture does.
        FrameOffsets(pictureTable, pictureFrame, &dx, &dy);
        // Each phase lies 26 frames after the one before: picture number 180 in phase 2 gives 52 +
        // 180 + 213 = 445.
        DrawShape(&gScreenTarget, pictureTable, 26 * gBlinkPhase + b.shape + 213, b.left + dx, b.top + dy);
    }
    // Label after picture and overlay, then postDraw, so that each lands on top of what came
    // before.
    if ((b.flags & BTN_LABEL) != 0) DrawLabel(table, index, b, pictureTable, pictureFrame);
    if ((b.flags & BTN_POST_DRAW) != 0 && b.postDraw != nullptr) b.postDraw(index);
}

void DrawButton(int16_t index) {
    // Negative indexes are ignored, so ShowButtonHelp can pass gShownHotSpotIx on without testing
    // it.
    if (gHotSpotList == nullptr || index < 0 || index > gHotSpotCount) return;
    DrawHotSpot(gHotSpotList, index);
}

void DrawButtonTable(ButtonRecord* table) {
    if (table == nullptr) return;
    // The table's length is not passed; a record with BTN_END must close it, and that record is
    // not drawn.
    for (int16_t i = 0; (table[i].flags & BTN_END) == 0; ++i) {
        // Records that have only a label are passed over here, though DrawHotSpot would draw them.
        if ((table[i].flags & (BTN_PICTURE | BTN_PLAIN_PICTURE)) != 0) DrawHotSpot(table, i);
    }
}

void DrawCurrentButtons() { DrawButtonTable(gHotSpotList); }

void DrawHoverButton() {
    const int16_t index = gHotSpotIx;
    if (index < 0 || gHotSpotList == nullptr || index > gHotSpotCount) return;
    const ButtonRecord& b = gHotSpotList[index];
    // A shape of -1 means the button has no picture.
    if ((b.flags & BTN_GREYED) != 0 || b.shape == -1) return;
    int16_t frame = b.shape;
    ShapeTable* table = GetButtonShapeTable(&frame);
    if (table == nullptr) return;
    // Draws the picture only, without label, overlay or callbacks, and without asking whether the
    // button is pressed. In a set without hover frames the offset is 0 and the base frame is drawn
    // again.
    DrawButtonFrame(b, table, frame + gButtonHoverOffset);
}

void RedrawHoverButton() { DrawHoverButton(); }

// Draws a current button's picture on any surface at a place of the caller's choosing; the
// button's own position is not used and hovering plays no part.
void DrawButtonPictureAt(SurfaceRect* target, int16_t index, int32_t x, int32_t y) {
    if (gHotSpotList == nullptr || index < 0 || index > gHotSpotCount) return;
    const ButtonRecord& b = gHotSpotList[index];
    int16_t frame = b.shape;
    ShapeTable* table = GetButtonShapeTable(&frame);
    if (table == nullptr) return;
    int32_t offset = gButtonNormalOffset;
    // Greyed comes before pressed here, the reverse of DrawHotSpot.
    if ((b.flags & BTN_GREYED) != 0) {
        offset = gButtonGreyedOffset;
    } else if (IsPressedOrChecked(b)) {
        offset = gButtonPressedOffset;
    }
    int32_t dx = 0;
    int32_t dy = 0;
    FrameOffsets(table, frame + offset, &dx, &dy);
    DrawShape(target, table, frame + offset, x + dx, y + dy);
}

// Only records the index and draws nothing. ShowButtonHelp then skips that button, or redraws it
// when the mouse reaches another.
void SetHoverButton(int16_t index) { gShownHotSpotIx = index; }

void ShowButtonHelp() {
    const int16_t index = gHotSpotIx;
    // Returns while the mouse stays on the same button, so repeated calls neither redraw nor
    // flicker.
    if (index == gShownHotSpotIx || index < 0 || gHotSpotList == nullptr || index > gHotSpotCount) return;
    // The help pointer keeps its shape under a help text.
    if (gCursorFrame != kCursorCustomFrame) SetCursorShape(0);
    ClosePopupMessage();
    // gHotSpotIx already names the new button, so the previous one is drawn here without its hover
    // frame.
    DrawButton(gShownHotSpotIx);
    SelectTextColor(kLabelColour);

    const ButtonRecord& b = gHotSpotList[index];
    const char* text = GuiText(b.helpText);
    if (b.helpText < 0 || (b.flags & BTN_NO_HOVER) != 0) {
        // A button without help text still gets its hover frame, unless BTN_NO_HOVER forbids it.
        if ((b.flags & BTN_NO_HOVER) == 0) DrawHoverButton();
    } else if (text != nullptr) {
        const int32_t width = GetTextWidth(text);
        const int32_t centredX = b.left + (b.right - b.left) / 2 - width / 2;
        int32_t x = centredX;
        // Above the middle of the button: from 100 to 120 the text goes to 85. The screen modes
        // below may replace this place.
        int32_t y = b.top + (b.bottom - b.top) / 2 - 25;
        int32_t colour = kLabelColour;
        bool hoverFrame = true;
        const int32_t mode = gGameMode;
        if (mode == GAME_MANAGE || mode == GAME_ENCYCLOPEDIA || mode == GAME_PATH || mode == GAME_CUSTOMIZE_EQUIPMENT) {
            // In these modes the help goes to one fixed place, whichever button is meant, and the
            // hover frame is not drawn.
            hoverFrame = false;
            colour = 13;
            x = 25;
            y = 560;
        } else if (mode == GAME_WAR_ROOM && index <= 5) {
            colour = 17;
            x = centredX - 1;
            y = b.top + 6;
        } else if (mode == GAME_WAR_ROOM) {
            colour = 13;
        } else if (mode == GAME_BRIEFING) {
            colour = 13;
            x = 624;
            y = 40;
        }
        if (hoverFrame) DrawHoverButton();
        SelectTextColor(colour);
        // For buttons with a centred label only the hover frame can appear; the text is neither
        // printed nor put in a popup.
        if ((b.flags & BTN_LABEL_CENTRED) == 0) {
            // A labelled button has its own text printed again in place, so any position chosen by
            // the mode is dropped, while the colour is kept.
            if ((b.flags & BTN_LABEL) != 0) {
                x = centredX;
                y = b.top + (b.bottom - b.top) / 2 - 5;
            }
            // Keeps the end of the text on an 800 pixel wide screen: 50 pixels of text at x 790
            // move to 749.
            if (x + width >= 800) x = 799 - width;
            if ((b.flags & BTN_LABEL) != 0) {
                PrintAt(x, y, &gScreenTarget, "%s", text);
            } else {
                ShowPopupMessage(x, y, 0, "%s", text);
            }
        }
        SelectTextColor(kLabelColour);
    }
    // Recorded even if nothing was shown, so the next call for this button returns early.
    gShownHotSpotIx = index;
}

void StartButtonBlink(int16_t index, int16_t count, uint8_t forward) {
    // The button blinking until now is drawn again without its overlay.
    const int16_t previous = gBlinkButtonIx;
    // Has to be cleared before the redraw, because DrawHotSpot adds the overlay to the button this
    // index names. Calling with index -1 therefore just stops the blinking.
    gBlinkButtonIx = -1;
    if (previous != -1) DrawButton(previous);
    if (forward) {
        gBlinkPhase = 0;
        gBlinkStep = 1;
    } else {
        // Backwards starts at the last phase: a count of 4 begins at 3 and steps by -1.
        gBlinkPhase = static_cast<int16_t>(count - 1);
        gBlinkStep = -1;
    }
    gBlinkButtonIx = index;
    gBlinkCount = count;
    gBlinkTime = plat::timeGetTime();
}

void StartButtonFlash(int16_t index) {
    // Redraws the button that was flashing before the new one takes its place; index -1 leaves
    // none flashing.
    if (gFlashButtonIx != -1) DrawButton(gFlashButtonIx);
    gFlashButtonIx = index;
    gFlashTime = plat::timeGetTime();
}

void AnimateButtons() {}

void DrawEquipPictureInButton(ButtonRecord* button, EquipRecord* equipment) {
    if (button == nullptr || equipment == nullptr || equipment->iconShapeIx >= kMaxShapeNames) return;
    ShapeTable* shapes = &gUnitShapes[equipment->iconShapeIx];
    // Shapes are loaded on first use. The load goes by equipment number, while the table is found
    // by icon number, so the loader must fill this same entry for the draw below to work.
    if (shapes->entries == nullptr) LoadUnitShapes(static_cast<int16_t>(equipment->equipIx));
    // Fits frame 4 inside the button with a two pixel margin on each side, so a button 60 wide
    // leaves 56 for the picture. DDBLT_KEYSRC leaves out pixels in the source's key colour, so the
    // button shows through.
    DrawShapeFitted(&gScreenTarget, shapes, 4, button->left + 2, button->top + 2, button->right - button->left - 4,
                    button->bottom - button->top - 4, DDBLT_WAIT | DDBLT_KEYSRC, nullptr);
}

void DrawUnitPictureButton(UnitRecord* unit, ButtonRecord* button) {
    if (unit == nullptr || button == nullptr) return;
    // The equipment may be null; DrawEquipPictureInButton then draws nothing.
    DrawEquipPictureInButton(button, unit->Equipment());
}
