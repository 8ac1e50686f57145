// The editors' "Create Army" dialog, in which the author of a new scenario
// builds the armies of up to four players.
#pragma once

#include "editors/unit_creation.h"

#include <cstdint>
