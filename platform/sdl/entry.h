// The SDL backend's start: the process's main thread becomes the window
// thread and the program runs on a game thread of its own.
#pragma once

namespace plat::sdl {

// Runs `program` (the game's entry) on the game thread while this thread
// serves the window; returns the program's result once SDL is shut down.
int RunProgram(int (*program)());

}  // namespace plat::sdl
