// The encyclopedia (mode 42).
#pragma once

#include <cstdint>

struct EquipRecord;

// Enter routine of mode 42; opens on the equipment's page, or the first page
// for null.
uint8_t OpenEncyclopedia(EquipRecord* equipment);
void DrawEncyclopediaScreen();
