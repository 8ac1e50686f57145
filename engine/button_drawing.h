// Drawing the buttons of the button tables: the picture in its state
// (normal, hovered, pressed or checked, greyed), the label, the blink
// overlay and the drawing callbacks; the mapping of the global button
// picture numbers to shape sets; and the help text of the button under the
// mouse, the default hover callback.
#pragma once

#include "foundation/draw_targets.h"
#include "foundation/shape_tables.h"

#include <cstdint>

struct ButtonRecord;
struct EquipRecord;
struct UnitRecord;

constexpr int16_t kMaxButtonShape = 414;  // button picture numbers are 0..414

extern uint8_t gButtonsHidden;  // suppresses all button drawing
// Frame offsets of the button states, set by GetButtonShapeTable.
extern int16_t gButtonNormalOffset, gButtonHoverOffset, gButtonPressedOffset, gButtonGreyedOffset;
// The blinking button (-1 none), its phase and step (+1 or -1), its number
// of steps and the timeGetTime of its start.
extern int16_t gBlinkButtonIx, gBlinkPhase, gBlinkStep, gBlinkCount;
extern uint32_t gBlinkTime;
// A second flash state that nothing reads.
extern int16_t gFlashButtonIx;
extern uint32_t gFlashTime;

// The shape set of a button picture number, with *shape replaced by the
// frame in that set and the four state offsets set; null (and *shape
// unchanged) for a number that names no frame.
ShapeTable* GetButtonShapeTable(int16_t* shape);

// Draws button `index` of a table: picture by state, blink overlay, label
// and callbacks. Nothing for a null table or while buttons are hidden.
void DrawHotSpot(ButtonRecord* table, int16_t index);
// A button of the current table; indexes outside 0..gHotSpotCount draw nothing.
void DrawButton(int16_t index);
// Every button with a picture of the current table (nothing without one).
void DrawCurrentButtons();
// Every button with a picture of any table.
void DrawButtonTable(ButtonRecord* table);
// The hover frame of the button under the mouse.
void DrawHoverButton();
void RedrawHoverButton();
// A current-table button's picture, greyed, pressed (pressed or checked) or
// normal, with its top-left at (x, y) of the target.
void DrawButtonPictureAt(SurfaceRect* target, int16_t index, int32_t x, int32_t y);
void SetHoverButton(int16_t index);
// The default hover callback: shows the help text of the button under the
// mouse, as a label or a pop-up message, placed by the game mode.
void ShowButtonHelp();
// Starts the blink overlay of a pressed button: phase 0 counting up
// (forward) or count - 1 counting down.
void StartButtonBlink(int16_t index, int16_t count, uint8_t forward);
void StartButtonFlash(int16_t index);
// Called on every pass of the main loop; the blink phase does not advance.
void AnimateButtons();
// The picture of a unit's or an equipment's type (facing frame 4), fitted
// into the button inside a 2-pixel margin.
void DrawUnitPictureButton(UnitRecord* unit, ButtonRecord* button);
void DrawEquipPictureInButton(ButtonRecord* button, EquipRecord* equipment);
