// The parts of the demo data set, one per kind of file; main runs them in
// order. Each writes its files into the program folder or adds members to the
// archive.
#pragma once

#include "tools/mkdemo/output.h"

namespace mkdemo {

// DemoEqp.eqp with DemoEqp.txt, and demounit.txt.
void WriteEquipment(Output& out);
// The text tables other than the equipment names.
void WriteTextTables(Output& out);
// The interface shape sets that start-up opens.
void BuildInterfaceSets(Output& out);
// The pictures of the front-end screens that the screens open themselves.
void BuildScreenSets(Output& out);
// The three picture sets of every unit icon name.
void BuildUnitSets(Output& out);
// credits.ylk and credits.orv.
void WriteCredits(Output& out);
// The screens between battles: their pictures (army_sets.cpp) and the sample
// army files of save\armies (army_files.cpp).
void BuildArmySets(Output& out);
void WriteArmyFiles(Output& out);
// The demo campaign: its campaign files and texts, the briefing's maps and
// the strategy panel.
void WriteCampaign(Output& out);
// The opening movie "cine\OpenPt1.bik" and the intro movie "place.smk".
void WriteMovies(Output& out);
// "demo8.shp", 8-bit shapes for the 8-bit to 16-bit shape converter.
void WriteShapes8(Output& out);
// kstdemo.dat from the gathered members.
void WriteArchive(Output& out);

}  // namespace mkdemo
