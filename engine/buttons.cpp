/*
 * Keeps one button table current and turns mouse messages into callbacks of the button under the
 * pointer. SetButtonTable counts the records up to the end record and drops the press and hover of
 * the table before. ScanButtons then finds the first matching record, tracks the hovered and the
 * held button as indexes into that table, and picks the callback by message. A callback may switch
 * tables, so this state is settled before one is called. The remaining functions change a record's
 * flags and fields in place.
 */
#include "engine/buttons.h"

#include "engine/audio.h"
#include "engine/cursor.h"
#include "engine/game_modes.h"
#include "foundation/debug.h"
#include "foundation/program.h"
#include "foundation/popup_messages.h"

ButtonRecord* gHotSpotList = nullptr;
int16_t gHotSpotCount = 0;
ButtonRecord* gPrevHotSpotList = nullptr;
int16_t gPrevHotSpotCount = 0;
std::atomic<int16_t> gHotSpotIx{-1};
int16_t gPressedHotSpot = -1;
int16_t gShownHotSpotIx = -1;

namespace {

constexpr int32_t kClickSound = 1;
constexpr int16_t kBlinkSteps = 7;

bool Has(const ButtonRecord& b, uint16_t flag) { return (b.flags & flag) != 0; }

// Leaving a button: draw it plain again and take its help away.
void LeaveButton(int16_t old) {
    DrawButton(old);
    ClosePopupMessage();
}

// On the army-management screen a custom cursor (a unit in hand) ends with
// the release.
void DropCustomCursorOnManageScreen() {
    if (gGameMode == GAME_MANAGE && IsCustomCursor()) SetCursorShape(0);
}

}  // namespace

int16_t SetButtonTable(ButtonRecord* table) {
    if (table == gHotSpotList) return gHotSpotCount;
    gPrevHotSpotList = gHotSpotList;
    gPrevHotSpotCount = gHotSpotCount;
    gShownHotSpotIx = -1;
    if (gPressedHotSpot != -1) {
        // Must come before gHotSpotList changes, since the index belongs to the old table. The
        // complement of 0x0010 is computed as the int -17; the cast makes it the 16-bit mask
        // 0xFFEF.
        if (gHotSpotList != nullptr) gHotSpotList[gPressedHotSpot].flags &= static_cast<uint16_t>(~BTN_PRESSED);
        gPressedHotSpot = -1;
    }
    gHotSpotList = table;
    int16_t count = 0;
    if (table != nullptr) {
        while ((table[count].flags & BTN_END) == 0) ++count;
    }
    gHotSpotCount = count;
    gHotSpotIx = -1;
    return count;
}

uint8_t ScanButtons(UINT message, int16_t x, int16_t y) {
    const int16_t old = gHotSpotIx;
    gHotSpotIx = -1;
    ButtonRecord* table = gHotSpotList;
    if (table == nullptr) {
        DebugLog(0, "bad hotspotlist in scanbuttons \n");
        return 0;
    }

    int16_t i = 0;
    for (; (table[i].flags & BTN_END) == 0; ++i) {
        const ButtonRecord& b = table[i];
        // A disabled button can still be found by a mouse move, so its hover callback runs; for
        // other messages it is passed over and a later overlapping record can match.
        const bool candidate = Has(b, BTN_ENABLED) || (message == WM_MOUSEMOVE && !Has(b, BTN_NO_HOVER));
        if (candidate && b.left <= x && x <= b.right && b.top <= y && y <= b.bottom) break;
    }

    if ((table[i].flags & BTN_END) != 0) {
        if (old != -1) LeaveButton(old);
        if (message == WM_LBUTTONUP) DropCustomCursorOnManageScreen();
        // Moving off all buttons cancels the press, so letting go there runs no action.
        if (message == WM_MOUSEMOVE && gPressedHotSpot != -1) {
            table[gPressedHotSpot].flags &= static_cast<uint16_t>(~BTN_PRESSED);
            DrawButton(gPressedHotSpot);
            gPressedHotSpot = -1;
        }
        return 0;
    }

    // old may be -1 here, for which DrawButton draws nothing. gHotSpotIx stays -1 until the old
    // button has been redrawn.
    if (old != i) LeaveButton(old);
    gHotSpotIx = i;
    ButtonRecord* b = &table[i];

    switch (message) {
        case kScanHitTest:
            return 1;
        case WM_MOUSEMOVE: {
            const bool leftHeld = gLeftButtonDown != 0;
            // While the left button is held, a pressed BTN_DRAG button replaces the one under the
            // pointer as the hovered button.
            if (gPressedHotSpot != -1 && Has(table[gPressedHotSpot], BTN_DRAG) && leftHeld) {
                gHotSpotIx = gPressedHotSpot;
                b = &table[gPressedHotSpot];
            }
            // The hover callback runs on every such move, not only on entering the button.
            if (!Has(*b, BTN_NO_HOVER) && !leftHeld) {
                if (b->onHover != nullptr) b->onHover();
                return 1;
            }
            break;
        }
        case WM_LBUTTONDOWN:
            if (Has(*b, BTN_ENABLED) && !Has(*b, BTN_PRESSED)) PlaySFX(kClickSound);
            b->flags |= BTN_PRESSED;
            // BTN_CHECKED is read before onClick can toggle it: an unchecked button blinks from
            // phase 0 up, a checked one from 6 down.
            if (Has(*b, BTN_BLINK)) StartButtonBlink(i, kBlinkSteps, Has(*b, BTN_CHECKED) ? 0 : 1);
            DrawButton(i);
            if (gPressedHotSpot != -1 && gPressedHotSpot != i) {
                table[gPressedHotSpot].flags &= static_cast<uint16_t>(~BTN_PRESSED);
            }
            // Set before onClick, so that a SetButtonTable inside the callback finds the held
            // button and clears its flag.
            gPressedHotSpot = i;
            if (Has(*b, BTN_ON_PRESS)) {
                if (b->onClick != nullptr) b->onClick();
                return 1;
            }
            break;
        case kScanPressAction:
            if (Has(*b, BTN_ON_PRESS) && b->onClick != nullptr) b->onClick();
            return 1;
        case WM_LBUTTONUP: {
            // With button 3 held, a release over button 5 does nothing unless 5 has an onRelease.
            if (i != gPressedHotSpot && b->onRelease == nullptr) break;
            // An act-on-press button keeps BTN_PRESSED after its release, and while the flag stays
            // set a new press is silent.
            if (!Has(*b, BTN_ON_PRESS)) b->flags &= static_cast<uint16_t>(~BTN_PRESSED);
            DrawButton(i);
            gPressedHotSpot = -1;
            // Done before the action, so a custom cursor the action asks for replaces this
            // request.
            DropCustomCursorOnManageScreen();
            // The callback may switch tables or modes: read it before it runs.
            ButtonCallback action = Has(*b, BTN_ON_PRESS) ? b->onRelease : b->onClick;
            const bool hasAction = b->onClick != nullptr || b->onRelease != nullptr;
            if (action != nullptr) action();
            if (hasAction) return 1;
            break;
        }
        case WM_RBUTTONDOWN:
            if (b->onRightClick != nullptr) {
                b->onRightClick();
                return 1;
            }
            break;
        default:
            break;
    }

    // No path gets here after a callback has run, so old still indexes the table that was scanned.
    LeaveButton(old);
    return 0;
}

void ToggleButtonChecked(int16_t index) {
    gHotSpotList[index].flags ^= BTN_CHECKED;
    DrawButton(index);
}

void SetButtonHelpText(int16_t index, int16_t text) { SetTableButtonHelpText(gHotSpotList, index, text); }

void SetTableButtonHelpText(ButtonRecord* table, int16_t index, int16_t text) { table[index].helpText = text; }

void EnableButton(int16_t index, uint8_t on) { EnableTableButton(gHotSpotList, index, on); }

void EnableTableButton(ButtonRecord* table, int16_t index, uint8_t on) {
    ButtonRecord& b = table[index];
    if (on) {
        b.flags |= BTN_ENABLED;
        b.flags &= static_cast<uint16_t>(~BTN_GREYED);
    } else {
        b.flags |= BTN_GREYED;
        // If the button is held at this moment, ScanButtons no longer matches it on the release,
        // and its action does not run.
        b.flags &= static_cast<uint16_t>(~BTN_ENABLED);
    }
}

void EnableTableButtonShape(ButtonRecord* table, int16_t index, uint8_t on, int16_t shape) {
    EnableTableButton(table, index, on);
    table[index].shape = shape;
}

void ShowButton(int16_t index, uint8_t on) { ShowTableButton(gHotSpotList, index, on); }

void ShowTableButton(ButtonRecord* table, int16_t index, uint8_t on) {
    if (on) {
        table[index].flags |= BTN_PICTURE;
    } else {
        // ScanButtons does not test BTN_PICTURE: a hidden button still takes clicks while it is
        // enabled.
        table[index].flags &= static_cast<uint16_t>(~BTN_PICTURE);
    }
}
