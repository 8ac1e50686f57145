// The program's entry on the SDL backend.
#include "app/main_loop.h"
#include "platform/sdl/entry.h"
#include "platform/window.h"

int main() {
    return plat::sdl::RunProgram([] {
        char commandLine[] = "";
        return WinMain(plat::GetModuleHandle(), nullptr, commandLine, SW_SHOW);
    });
}
