// The file-options panel.
#pragma once

void DrawFileOptScreen();
// Enter routine of mode 8.
void InitFileOptScreen();
// The cancel button and the Esc command of mode 8.
void CloseFileOptPanel();
