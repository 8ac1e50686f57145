// Dialog controls: the list and combo boxes of the editors' dialogs, held by
// the platform and addressed as on Windows by (dialog window, control id).
// This is the state the in-game dialog kit draws; tests read it directly.
#pragma once

#include "platform/win32.h"

namespace plat {

// Combo box messages.
constexpr UINT CB_ADDSTRING = 0x0143;
constexpr UINT CB_DELETESTRING = 0x0144;
constexpr UINT CB_GETCOUNT = 0x0146;
constexpr UINT CB_GETCURSEL = 0x0147;
constexpr UINT CB_GETLBTEXT = 0x0148;
constexpr UINT CB_RESETCONTENT = 0x014B;
constexpr UINT CB_SETCURSEL = 0x014E;
// List box messages.
constexpr UINT LB_ADDSTRING = 0x0180;
constexpr UINT LB_DELETESTRING = 0x0182;
constexpr UINT LB_RESETCONTENT = 0x0184;
constexpr UINT LB_SETCURSEL = 0x0186;
constexpr UINT LB_GETCURSEL = 0x0188;
constexpr UINT LB_GETTEXT = 0x0189;
constexpr UINT LB_GETCOUNT = 0x018B;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT LB_ERR = -1;

// A dialog window with no controls yet; controls come into being when first
// addressed. Destroyed with DestroyDialog.
HWND CreateDialogWindow();
void DestroyDialog(HWND dialog);
// The list or combo messages above on the control `id` of the dialog:
// ADDSTRING appends lParam (a const char*) and returns its index; GETCURSEL
// gives the selection or -1; SETCURSEL selects wParam (-1 none); GETCOUNT the
// number of items; GETLBTEXT / GETTEXT copy item wParam into lParam (a char
// buffer); DELETESTRING removes item wParam and returns the count left;
// RESETCONTENT empties the list. Unknown messages give 0.
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace plat
