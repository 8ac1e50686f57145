// The options screen (mode 45).
#pragma once

void EnterOptionsScreen();
void DrawOptionsScreen();
