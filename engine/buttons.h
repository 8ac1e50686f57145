// Button tables and the mouse dispatch over them. Every screen is interactive
// only through its table: an array of ButtonRecords closed by an end record.
// A screen makes its table current with SetButtonTable; the window
// procedures hand each mouse message to ScanButtons, which finds the button
// under the pointer and runs its callbacks. Button numbers are positions in
// the table. Main thread only (the turn clock thread reads gHotSpotIx).
#pragma once

#include "engine/button_drawing.h"  // every user of a table also draws its buttons
#include "platform/win32.h"

#include <atomic>
#include <cstdint>

// Flag bits of ButtonRecord::flags (0x0040 is not used).
constexpr uint16_t BTN_ENABLED = 0x0001;        // takes presses, releases and right presses
constexpr uint16_t BTN_LABEL = 0x0002;          // helpText is drawn as a label
constexpr uint16_t BTN_PICTURE = 0x0004;        // picture with its state frames; clear: not shown
constexpr uint16_t BTN_CHECKED = 0x0008;        // drawn with the pressed frame
constexpr uint16_t BTN_PRESSED = 0x0010;        // held down by the left button
constexpr uint16_t BTN_GREYED = 0x0020;         // drawn greyed (set with BTN_ENABLED cleared)
constexpr uint16_t BTN_PLAIN_PICTURE = 0x0080;  // picture without state frames
constexpr uint16_t BTN_LABEL_CENTRED = 0x0100;  // label centred below the upper third
constexpr uint16_t BTN_DRAG = 0x0200;           // stays the hovered button while the left button is held
constexpr uint16_t BTN_NO_HOVER = 0x0400;       // no hover callback or highlight; not hit unless enabled
constexpr uint16_t BTN_POST_DRAW = 0x0800;      // run postDraw after drawing
constexpr uint16_t BTN_PRE_DRAW = 0x1000;       // run preDraw before drawing
constexpr uint16_t BTN_BLINK = 0x2000;          // blinks when pressed
constexpr uint16_t BTN_ON_PRESS = 0x4000;       // onClick on the press, onRelease on the release
constexpr uint16_t BTN_END = 0x8000;            // end record of a table

// The drawing callbacks get the button's number; the action callbacks get
// nothing and read the number from gHotSpotIx.
using ButtonDrawCallback = void (*)(int16_t index);
using ButtonCallback = void (*)();

// One button of a table. The tables live in the screens' data, are changed in
// place and are never written to a file or the wire; the record carries six
// routine pointers, so it keeps the host's natural layout (40 bytes only on
// the original 32-bit machine).
struct ButtonRecord {
    uint16_t flags;
    int16_t left, top, right, bottom;  // screen rectangle, all four edges inclusive
    int16_t shape;                     // button picture number (GetButtonShapeTable), -1 none
    int16_t helpText;                  // gGuiText index: help text and label, -1 none
    uint16_t key;                      // a character code kept by the tables; nothing reads it
    ButtonDrawCallback preDraw;        // before the picture
    ButtonDrawCallback postDraw;       // after the picture
    ButtonCallback onClick;
    ButtonCallback onRightClick;
    ButtonCallback onHover;    // mostly ShowButtonHelp
    ButtonCallback onRelease;  // the release of an act-on-press button
};

// ScanButtons codes besides the mouse messages: run the press action of an
// act-on-press button at the point, or only report whether a button is there.
constexpr UINT kScanPressAction = 1;
constexpr UINT kScanHitTest = 2;

extern ButtonRecord* gHotSpotList;      // the current table, null before the first screen
extern int16_t gHotSpotCount;           // its records before the end record
extern ButtonRecord* gPrevHotSpotList;  // the table current before the last change
extern int16_t gPrevHotSpotCount;
extern std::atomic<int16_t> gHotSpotIx;  // button found under the pointer by the last scan, -1 none
extern int16_t gPressedHotSpot;          // button held down by the left button, -1 none
extern int16_t gShownHotSpotIx;          // button whose help is shown, -1 none

// Makes a table current and returns its count; nothing changes when it is
// current already.
int16_t SetButtonTable(ButtonRecord* table);
// Hit-tests the current table at (x, y) and runs the callbacks for the
// message (mouse move, left press and release, right press, or one of the
// two codes above). 1 when a button took the message.
uint8_t ScanButtons(UINT message, int16_t x, int16_t y);

// Flag operations. None checks the button number; none redraws unless said.
void ToggleButtonChecked(int16_t index);  // and redraws the button
void SetButtonHelpText(int16_t index, int16_t text);
void SetTableButtonHelpText(ButtonRecord* table, int16_t index, int16_t text);
// on: enabled and not greyed; off: greyed and not enabled.
void EnableButton(int16_t index, uint8_t on);
void EnableTableButton(ButtonRecord* table, int16_t index, uint8_t on);
// The same, and sets the button's picture number.
void EnableTableButtonShape(ButtonRecord* table, int16_t index, uint8_t on, int16_t shape);
// Sets (on) or clears the picture flag.
void ShowButton(int16_t index, uint8_t on);
void ShowTableButton(ButtonRecord* table, int16_t index, uint8_t on);
