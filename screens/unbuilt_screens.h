// Screens that later work builds are entered through placeholders that leave
// the player on the screen they came from, never on an empty one.
#pragma once

// Notes the placeholder's call and goes back to the mode the switch came
// from without running its enter routine: that screen's table is still
// current and its state untouched; it is redrawn whole.
void LeaveUnbuiltScreen(const char* routine);
