// The map editor.
#pragma once

#include "platform/win32.h"

struct ButtonRecord;

// The map editor's button table.
extern ButtonRecord gMapEditButtons[];

LRESULT EditMapWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Enter and draw routines of mode 38.
void InitMapEditScreen();
uint8_t DrawMapEditScreen();
