// The scenario editing dialogs: scenario properties, the hex-data dialog and
// its brush, and the scenario chooser.
#pragma once

#include "world/scenario_file.h"

// The hex attributes last set through the hex-data dialog.
extern ScenarioCell gHexBrush;
