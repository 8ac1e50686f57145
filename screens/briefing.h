// The briefing screen (mode 44).
#pragma once

void InitBriefingScreen();
void DrawBriefingScreen();
