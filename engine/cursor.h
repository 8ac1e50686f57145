// The software mouse cursor, drawn by its own thread on the visible page,
// and the tooltip (pop-up message 0) shown with it. The main thread changes
// the cursor by posting a request that the thread carries out at its next
// tick; it draws the cursor itself only when it composes it into the back
// buffer for a page output. Every operation that touches the primary surface,
// the save-under surfaces or the tooltip runs under gCursorLock (recursive),
// and the thread draws under the platform's page lock too.
#pragma once

#include "platform/surface.h"
#include "platform/win32.h"

#include <atomic>
#include <cstdint>
#include <mutex>

struct ShapeTable;
struct UnitRecord;

// gCursorKind
enum CursorKind : int16_t {
    CURSOR_COMBAT = 0,  // composed from the combat picture, the races and the predicted losses
    CURSOR_WAIT = 1,    // frames 9..16 of mouse.s16, animated
    CURSOR_FRAME = 2,   // a plain frame of mouse.s16
    CURSOR_CUSTOM = 3,  // a frame of another shape set
};

// Frames of mouse.s16.
constexpr int16_t kCursorPointerFrame = 0;
constexpr int16_t kCursorCombatFirst = 1;  // 1..8 the animated combat picture
constexpr int16_t kCursorWaitFirst = 9;    // 9..16 the wait animation
constexpr int16_t kCursorWaitLast = 16;
constexpr int16_t kCursorDigitFirst = 17;  // 17..32 the digits 0..15
constexpr int16_t kCursorRaceFirst = 33;   // 33..56 the races' icons, 8 frames each
// Not a frame: marks a custom (kind 3) cursor in gCursorFrame.
constexpr int16_t kCursorCustomFrame = 85;

// Written by the cursor thread only; the main thread's input code reads them.
extern std::atomic<int16_t> gMouseX;  // pointer position as last drawn, screen pixels
extern std::atomic<int16_t> gMouseY;
extern std::atomic<int16_t> gCursorFrame;  // frame shown; -1 at start, 85 for a custom cursor
extern std::atomic<int16_t> gCursorKind;   // a CursorKind; 2 at start

// The image drawn; guarded by the cursor lock.
extern RECT gCursorSourceRect;  // part of gCursorSurface drawn, right and bottom exclusive
extern int16_t gCursorHotX, gCursorHotY;
extern RECT gCursorRect;      // screen rectangle whose background is saved, clipped
extern RECT gCursorSaveRect;  // the matching rectangle in the save-under surface

// The request waiting for the next tick (written under the cursor lock).
extern int16_t gCursorPendingKind;
extern ShapeTable* gCursorPendingTable;
extern int16_t gCursorPendingFrame;
extern std::atomic<uint8_t> gCursorRebuild;  // a request is pending

extern std::atomic<int16_t> gCursorShowCount;     // shown while 1 or more
extern std::atomic<int16_t> gCursorSuspendCount;  // the thread skips its ticks while above 0
extern uint32_t gCursorAnimTime;                  // timeGetTime of the next animation step

// What the combat cursor shows.
extern uint8_t gAttackerRace, gDefenderRace;  // 1..3, 0 none
extern int16_t gAttackerLoss, gDefenderLoss;  // shown when 0..15

extern RECT gTooltipRect;        // 300 x 60 at pop-up message 0's position, clipped
extern RECT gTooltipSaveRect;    // the matching rectangle in the tooltip save surface
extern RECT gTooltipSourceRect;  // (0, 0, 300, 60) on gTooltipSurface
extern uint8_t gTooltipShown;    // the tooltip is on the screen
extern uint8_t gTooltipPending;  // a new tooltip text waits to be shown

extern std::atomic<DWORD> gMouseThreadId;  // 0 while the thread does not run
extern std::recursive_mutex gCursorLock;

// Life cycle. StartMouseThread starts the thread once; StopMouseThread hides
// the cursor and ends the thread, returning when it has finished its last tick.
void StartMouseThread();
void StopMouseThread();
// Suspend returns only when no tick is running; the thread ticks again once
// every suspend has been matched by a resume.
void SuspendCursorThread();
void ResumeCursorThread();

// Requests, carried out at the thread's next tick; a later request replaces
// one not yet carried out.
void SetCursorShape(int16_t frame);  // a frame of mouse.s16; nothing when it is the frame shown
void SetCursorFromTable(ShapeTable* table, int16_t frame);
void SetWaitCursor();  // nothing while the wait cursor is shown
// The combat cursor for an attack whose prediction has just filled the
// attacker's and defender's combatant slots.
void SetAttackCursor(UnitRecord* attacker, UnitRecord* defender);
bool IsCustomCursor();

// One tick of the thread: follows the pointer, animates, carries out a request.
void UpdateCursor();
// Moves the shown cursor to (newX, newY) by one copy of the 280 x 240 region
// at (regionX, regionY) through the work surface.
void MoveCursor(int32_t regionX, int32_t regionY, int32_t newX, int32_t newY);

// Drawing, shared with the page output. `surface` is the primary surface or
// the back buffer.
void ShowMouseCursor();
void HideMouseCursor();
void SaveUnderCursor(plat::Surface* surface, plat::Surface* saveSurface, RECT* outRect, RECT* outSaveRect);
void RestoreUnderCursor(plat::Surface* surface, plat::Surface* saveSurface, RECT* rect, RECT* saveRect);
void DrawMouseCursor(uint8_t toPrimary);
// Copies that rectangle of save surface 1 into save surface 0.
void CopyCursorSave(RECT* rect);

// The tooltip. SetTooltipText renders pop-up message 0's text (shadowed, in
// the current text colour) and stores its measured size in the record.
void SetTooltipText(const char* text);
void SaveUnderTooltip(plat::Surface* surface, int16_t page);
void RestoreUnderTooltip(plat::Surface* surface, int16_t page);
void DrawTooltip(uint8_t toPrimary);
void ShowTooltip(plat::Surface* surface);
void HideTooltip(plat::Surface* surface);
