// The wording of the demo data set: every text table the game loads at
// start-up or on demand, written by text_tables.cpp.
#pragma once

#include <string>
#include <vector>

namespace mkdemo {

std::vector<std::string> GuiTexts();              // DemoGui: 408 interface texts
std::vector<std::string> SpecialNames();          // KstSpec: 79 names
std::vector<std::string> SpecialDescriptions();   // KstSpec: 79 descriptions
std::vector<std::string> ManeuverNames();         // KstStrat: 12 names
std::vector<std::string> ManeuverDescriptions();  // KstStrat: 12 descriptions

}  // namespace mkdemo
