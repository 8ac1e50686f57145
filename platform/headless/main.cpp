// The program on the headless backend, for scripted end-to-end runs:
//   velmar_headless --script <file> [--folder <program folder>]
#include "app/main_loop.h"
#include "platform/headless.h"
#include "platform/window.h"

#include <cstdio>
#include <cstring>
#include <string>

// Takes the options, readies the headless backend and then hands over to the program's own
// WinMain, whose result becomes the exit code. A bad option or an unreadable script ends the run
// with 2 before WinMain is reached.
int main(int argc, char** argv) {
    std::string script;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
            folder = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s --script <file> [--folder <program folder>]\n", argv[0]);
            return 2;
        }
    }
    plat::headless::Reset();
    if (!folder.empty()) plat::headless::SetProgramFolder(folder);
    // Loading also runs the script's steps at once, so the folder is set before it and the
    // scripted input precedes WinMain.
    if (!script.empty() && !plat::headless::LoadScript(script)) {
        std::fprintf(stderr, "cannot read the script %s\n", script.c_str());
        return 2;
    }
    char commandLine[] = "";
    return WinMain(plat::GetModuleHandle(), nullptr, commandLine, SW_SHOW);
}
