// The start of a network game.
#pragma once

// Starts the game; acts only while the staging table is current and its
// Start button is enabled (also the Esc command of mode 14).
void LaunchMultiplayerGame();
