// A small battlefield for the computer player: the combat fixture's clear
// 12 x 10 map (players 0 and 2 on side 0, player 1 on side 1), a handful of
// unit types, objective hexes, and the computer player's tables and action
// count reset for a turn of player 0.
#pragma once

#include "tests/rules/combat_fixture.h"
#include "tests/support/log_check.h"

#include <cstdint>

class AiTest : public CombatTest {
public:
    // Unit types (equipment indexes): move 6 on open ground, glory 100.
    static constexpr uint16_t kTactical = 1;    // melee 3, long 4, defence 3, 10 men
    static constexpr uint16_t kAssault = 2;     // melee 5, long 0, defence 3, 10 men
    static constexpr uint16_t kDevastator = 3;  // melee 2, long 6, defence 2, 5 men
    static constexpr uint16_t kScout = 4;       // melee 2, long 3, defence 2, 6 men
    static constexpr uint16_t kArtillery = 5;   // melee 1, long 8, defence 1, 4 men
    static constexpr uint16_t kThaumer = 6;     // melee 1, long 3, defence 2, 4 men
    static constexpr uint16_t kWeakling = 7;    // tactical, melee 1, long 1, defence 1, 2 men

protected:
    // The units here have no pictures: the moves and attacks they make are
    // drawn all the same.
    const AllowLogErrors pictureNoise_{"Illegal index into GetShape"};

    void SetUp() override;
    void TearDown() override;

    // A victory (objective) hex held by `holder` (-1 nobody).
    void SetObjective(int x, int y, int holder);
    // An event hex not yet triggered, held by nobody.
    void SetEventHex(int x, int y);
    void SetStance(int player, uint8_t stance);
    // A unit of player p at (x, y) that has lost `wounds` and `casualties`.
    UnitRecord* AddDamaged(int player, int unitIx, uint16_t equipIx, int x, int y, int wounds, int casualties);
};
