// The unit inspect screen (mode 15).
#pragma once

void EnterInspectScreen();
void DrawInspectScreen();
// Back to the previous mode; also the Esc command.
void LeaveInspectScreen();
