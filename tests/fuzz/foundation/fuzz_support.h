// Shared set-up of the foundation's fuzz targets: a private program folder
// with the data paths worked out from it, a headless display for shape
// surfaces, fatal ends that throw instead of ending the process, and the
// writing of an input into a file of the folder.
#pragma once

#include "engine/shapes16.h"
#include "foundation/paths.h"
#include "platform/headless.h"
#include "platform/surface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fuzz {

// The program folder (a Linux path ending in '/'), made once per process.
inline const std::string& Folder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/velmar-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) std::abort();
        plat::headless::Reset();
        plat::headless::ThrowOnExit();
        plat::headless::SetProgramFolder(made);
        if (!InitGamePaths()) std::abort();
        static std::string made_ = made;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made_, ignored);
        });
        return made_ + "/";
    }();
    return folder;
}

// The display object and the shape library, for loaders that make surfaces.
inline void OpenDisplay() {
    static bool open = [] {
        plat::DirectDraw* dd = nullptr;
        if (plat::DirectDrawCreate(nullptr, &dd, nullptr) != DD_OK) std::abort();
        DDSURFACEDESC desc{};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DDSD_CAPS;  // a primary without a flip chain needs no window
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
        plat::Surface* primary = nullptr;
        if (dd->CreateSurface(&desc, &primary, nullptr) != DD_OK) std::abort();
        return Orv16Init(dd, primary, 0, kShapeTransparent565);
    }();
    if (!open) std::abort();
}

// Writes bytes into a file of the program folder; returns its game path.
inline std::string WriteFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = Folder() + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
    std::string game = path;
    for (char& c : game) {
        if (c == '/') c = '\\';
    }
    return game;
}

}  // namespace fuzz
