// mkdemo <folder>: writes a complete program folder of demo data: the
// archive of shape sets, the equipment file and its names, the unit icon-name
// file, every text table and the data folders the program expects. The
// output is the same on every run.
#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/sounds.h"
#include "tools/mkdemo/world_data.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkdemo <program folder>\n");
        return 2;
    }
    mkdemo::Output out;
    out.folder = std::filesystem::absolute(argv[1]);
    std::error_code ec;
    for (const char* sub : {"", "scenario", "map", "mp3s", "wavs", "save/armies", ".mkdemo"}) {
        std::filesystem::create_directories(out.folder / sub, ec);
        if (ec) mkdemo::Fail("cannot create " + (out.folder / sub).string());
    }
    mkdemo::WriteEquipment(out);
    mkdemo::WriteTextTables(out);
    mkdemo::WriteCredits(out);
    // The battlefields choose their units from the equipment file above.
    if (!mkdemo::WriteDemoMapsAndScenarios(out.folder.string())) mkdemo::Fail("cannot write the maps and scenarios");
    if (!mkdemo::WriteDemoSounds(out.folder.string())) mkdemo::Fail("cannot write the sounds");
    mkdemo::BuildInterfaceSets(out);
    mkdemo::BuildScreenSets(out);
    mkdemo::BuildArmySets(out);
    mkdemo::WriteArmyFiles(out);
    mkdemo::BuildUnitSets(out);
    mkdemo::WriteCampaign(out);
    mkdemo::WriteMovies(out);
    mkdemo::WriteShapes8(out);
    mkdemo::WriteArchive(out);
    mkdemo::ShutdownText();
    std::filesystem::remove_all(out.folder / ".mkdemo", ec);
    return 0;
}
