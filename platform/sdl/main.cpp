// The program's entry on the SDL backend.
#include "app/main_loop.h"
#include "platform/window.h"

int main() {
    char commandLine[] = "";
    return WinMain(plat::GetModuleHandle(), nullptr, commandLine, SW_SHOW);
}
