// Unit customisation (modes 47, 51 and 52).
#pragma once

void InitCustomizeScreen();
void DrawCustomizeScreen();
