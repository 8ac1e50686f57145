// The war room (mode 43).
#pragma once

void InitWarRoomScreen();
void DrawWarRoomScreen();
