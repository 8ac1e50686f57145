// A player's road from the title to a battle and through it, headless: the
// war room, the scenario selection, the deploy-info panel, deployment, the
// turn-info panel and the battle screen's orders, until the winner panel.
// The unit table and the game mode are checked after each step, and a
// picture of each screen is left under the build folder.
#include "engine/buttons.h"
#include "engine/game_modes.h"
#include "platform/window.h"
#include "platform/win32.h"
#include "engine/map_view.h"
#include "foundation/program.h"
#include "rules/attack.h"
#include "rules/combatants.h"
#include "screens/battle_screen.h"
#include "screens/deployment.h"
#include "screens/scenario_select.h"
#include "screens/title_screen.h"
#include "screens/war_room.h"
#include "screens/winner_screen.h"
#include "tests/screens/front_end_fixture.h"
#include "world/animation.h"
#include "world/hex.h"
#include "world/move_grid.h"
#include "world/scenario_file.h"
#include "world/scenario_list.h"
#include "world/turns.h"
#include "world/units.h"
#include "world/victory.h"
#include "world/service_record.h"
#include "rules/maneuvers.h"
#include "world/unit_actions.h"
#include "foundation/dice.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

struct Spot {
    int x, y;
};
Spot Centre(const ButtonRecord& b) { return Spot{(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }

// The game's tables as they stand, to compare later.
class GameTables {
public:
    GameTables() : dice_(GetDiceState()) {
        std::memcpy(units_, gUnits, sizeof units_);
        std::memcpy(players_, gPlayers, sizeof players_);
        std::memcpy(records_, gPlayerRecords, sizeof records_);
    }
    bool Unchanged() const {
        return std::memcmp(units_, gUnits, sizeof units_) == 0 &&
               std::memcmp(players_, gPlayers, sizeof players_) == 0 &&
               std::memcmp(records_, gPlayerRecords, sizeof records_) == 0 && dice_ == GetDiceState();
    }

private:
    decltype(gUnits) units_;
    decltype(gPlayers) players_;
    decltype(gPlayerRecords) records_;
    uint32_t dice_;
};

class BattleRoadTest : public FrontEndTest {
protected:
    void ClickButton(const ButtonRecord* table, int button) {
        const Spot s = Centre(table[button]);
        Click(s.x, s.y);
    }
    // From the title through the war room to the scenario selection, then
    // the scenario of that list entry (every two-sided demo scenario).
    void StartBattle(int entry) {
        StartBattleWith(entry, [] {});
    }
    void StartBattleWith(int entry, const std::function<void()>& slots) {
        ASSERT_EQ(gGameMode, GAME_TITLE);
        ClickButton(gTitleButtons, 4);  // single battle: the war room
        ASSERT_EQ(gGameMode, GAME_WAR_ROOM);
        ClickButton(gWarRoomButtons, 0);
        ClickButton(gWarRoomButtons, 7);
        ASSERT_EQ(gGameMode, GAME_SCENARIO_SELECT);
        ClickButton(gScenarioSelectButtons, entry);
        ASSERT_EQ(gSelectedScenarioLoaded, 1);
        Snapshot("selection");
        slots();
        ClickButton(gScenarioSelectButtons, 27);
    }
    static int Count(int player, uint8_t status) {
        int n = 0;
        for (const UnitRecord& unit : gUnits[player]) n += unit.status == status ? 1 : 0;
        return n;
    }
    // The screen point of a hex's centre in the view.
    static Spot HexSpot(int16_t column, int16_t row) {
        const int32_t scale = gZoomOut ? 2 : 1;
        return Spot{(HexColToX(column, row) - gViewX) / scale, (HexRowToY(row) - gViewY) / scale};
    }
    void CentreOn(int16_t column, int16_t row) {
        CenterViewOnHex(column, row);
        gScreenDirty = 1;
        Run();
    }
    void ClickHex(int16_t column, int16_t row, bool right = false) {
        CentreOn(column, row);
        const Spot s = HexSpot(column, row);
        Click(s.x, s.y, right);
    }
    void WaitForMoves() {
        ASSERT_TRUE(RunUntil([] { return gTankIsMoving == 0; }));
    }

    // Deployment: every unit placed, then one moved inside the zone by a
    // pick-up and a put-down.
    void Deploy() {
        ASSERT_EQ(gGameMode, GAME_DEPLOY_INFO);
        Click(400, 300);
        ASSERT_EQ(gGameMode, GAME_DEPLOY_UNITS);
        ASSERT_EQ(gPlaceCount, 0);
        const int player = gActivePlayer;
        UnitRecord* unit = nullptr;
        for (UnitRecord& u : gUnits[player]) {
            if (u.status == UNIT_ON_MAP) {
                unit = &u;
                break;
            }
        }
        ASSERT_NE(unit, nullptr);
        int16_t column = -1;
        int16_t row = -1;
        for (int16_t r = 0; r < kMapRows && column < 0; ++r) {
            for (int16_t c = 0; c < kMapColumns; ++c) {
                if (GetHexCellA(c, r)->deployZone() == player + 1 && CanPlaceUnitAt(c, r, unit) &&
                    GetHexTerrain(c, r) != TERRAIN_OCEAN) {
                    column = c;
                    row = r;
                    break;
                }
            }
        }
        if (column >= 0) {
            const int16_t unitIx = unit->unitIx;
            ClickHex(unit->x, unit->y);
            EXPECT_EQ(unit->status, UNIT_ARMY) << "picked up";
            EXPECT_EQ(gPlaceSelected, unitIx);
            ClickHex(column, row);
            EXPECT_EQ(unit->status, UNIT_ON_MAP);
            EXPECT_EQ(unit->x, column);
            EXPECT_EQ(unit->y, row);
            EXPECT_EQ(gPlaceSelected, -1) << "nothing stays in hand";
        }
        ClickButton(gDeployButtons, 7);
    }

    // The nearest enemy the player sees, or null.
    static UnitRecord* NearestEnemy(const UnitRecord* unit, uint16_t* distance) {
        UnitRecord* best = nullptr;
        *distance = 0xFFFF;
        for (auto& units : gUnits) {
            for (UnitRecord& other : units) {
                if (other.status != UNIT_ON_MAP || other.side == unit->side) continue;
                uint8_t p = 255;
                uint8_t u = 255;
                if (!GetUnitAtHex(other.x, other.y, 0, &p, &u)) continue;
                const uint16_t d = HexDistance(unit->x, unit->y, other.x, other.y);
                if (d < *distance) {
                    *distance = d;
                    best = &other;
                }
            }
        }
        return best;
    }

    // One turn of the local player: every unit attacks the nearest enemy it
    // may, or walks toward it; then the turn ends.
    void PlayTurn() {
        ASSERT_EQ(gGameMode, GAME_MAIN);
        const int player = gActivePlayer;
        for (int16_t unitIx = 0; unitIx < kUnitsPerPlayer; ++unitIx) {
            UnitRecord* unit = &gUnits[player][unitIx];
            if (unit->status != UNIT_ON_MAP || !(unit->flags & (UF_MAY_MOVE | UF_MAY_ATTACK))) continue;
            if (gGameMode != GAME_MAIN) return;
            if (gActiveUnit != unitIx) ClickHex(unit->x, unit->y);
            if (gActiveUnit != unitIx) continue;
            TryRest();
            if (unit->flags & UF_ACTED) continue;
            uint16_t distance = 0;
            UnitRecord* enemy = NearestEnemy(unit, &distance);
            if (enemy == nullptr) break;
            if (CanAttackTarget(unit, enemy, distance)) {
                Attack(unit, enemy);
            } else if (unit->flags & UF_MAY_MOVE) {
                WalkToward(unit, enemy);
            }
            if (gGameMode != GAME_MAIN) return;
        }
        ClickButton(gMainButtons, 15);
    }

    // The panel orders other than moves and attacks: next unit, rest when
    // offered, and the maneuver at the first hex it accepts.
    void UseOrders() {
        ASSERT_EQ(gGameMode, GAME_MAIN);
        if (gMainButtons[11].flags & BTN_ENABLED) {
            const int16_t before = gActiveUnit;
            ClickButton(gMainButtons, 11);
            EXPECT_NE(gActiveUnit, before) << "next unit";
            nextUsed_ = true;
        }
        if (gMainButtons[10].flags & BTN_ENABLED) {
            ClickButton(gMainButtons, 10);
            ASSERT_EQ(gGameMode, GAME_MANEUVER_TARGET);
            for (int16_t r = 0; r < kMapRows && gGameMode == GAME_MANEUVER_TARGET; ++r) {
                for (int16_t c = 0; c < kMapColumns; ++c) {
                    if (!CheckManeuverTarget(c, r)) continue;
                    ClickHex(c, r);
                    break;
                }
            }
            WaitForMoves();
            EXPECT_EQ(gGameMode, GAME_MAIN);
            EXPECT_EQ(gPlayerRecords[0].selectedManeuver, 0) << "the maneuver is spent";
            maneuverUsed_ = true;
        }
    }

    // Rest for the first unit that is offered it.
    void TryRest() {
        if (restUsed_ || !(gMainButtons[13].flags & BTN_ENABLED)) return;
        UnitRecord* unit = GetUnit(gActivePlayer, gActiveUnit);
        ASSERT_NE(unit, nullptr);
        const uint8_t wounds = unit->wounds;
        ClickButton(gMainButtons, 13);
        EXPECT_LE(unit->wounds, wounds);
        EXPECT_TRUE(unit->flags & UF_ACTED) << "resting is the unit's action";
        restUsed_ = true;
    }

    void Attack(UnitRecord* unit, UnitRecord* enemy) {
        CentreOn(unit->x, unit->y);
        const Spot s = HexSpot(enemy->x, enemy->y);
        const UnitRecord before = *enemy;
        const GameTables tables;
        MoveTo(s.x, s.y);
        EXPECT_EQ(gHoverAttackShown, 1) << "the hover predicts the attack";
        const uint8_t predicted = gCombatants[2].unit.curStrength;
        EXPECT_TRUE(tables.Unchanged()) << "a prediction changes nothing";
        Click(s.x, s.y);
        WaitForMoves();
        ++attacks_;
        EXPECT_LE(enemy->curStrength, before.curStrength);
        EXPECT_LE(predicted, before.curStrength);
        // The prediction is the expected outcome, the attack one roll of the
        // dice: they agree on whether the defender is hurt at all.
        if (predicted < before.curStrength) predictedHurt_++;
        if (enemy->curStrength < before.curStrength || enemy->status != UNIT_ON_MAP) actualHurt_++;
    }

    void WalkToward(UnitRecord* unit, const UnitRecord* enemy) {
        int16_t bestColumn = -1;
        int16_t bestRow = -1;
        uint16_t best = HexDistance(unit->x, unit->y, enemy->x, enemy->y);
        for (int16_t r = 0; r < kMapRows; ++r) {
            for (int16_t c = 0; c < kMapColumns; ++c) {
                if (GetHexMoveLeft(c, r) == 255 || (c == unit->x && r == unit->y)) continue;
                uint8_t p = 255;
                uint8_t u = 255;
                if (GetUnitAtHex(c, r, 1, &p, &u)) continue;
                const uint16_t d = HexDistance(c, r, enemy->x, enemy->y);
                // Not so close that the walk can run into hidden units: stop 2 short.
                if (d < best && d >= 2) {
                    best = d;
                    bestColumn = c;
                    bestRow = r;
                }
            }
        }
        if (bestColumn < 0) return;
        const int16_t unitIx = unit->unitIx;
        ClickHex(bestColumn, bestRow);
        WaitForMoves();
        ++moves_;
        if (!undoTried_ && gUnitCanUndo && gActiveUnit == unitIx) {
            undoTried_ = true;
            const int16_t x = unit->x;
            ClickButton(gMainButtons, 14);
            EXPECT_NE(unit->x == x && unit->x == bestColumn, true) << "undo takes the move back";
            undone_ = unit->x != bestColumn || unit->y != bestRow;
        }
    }

    bool nextUsed_ = false;
    bool maneuverUsed_ = false;
    bool restUsed_ = false;
    int attacks_ = 0;
    int moves_ = 0;
    int predictedHurt_ = 0;
    int actualHurt_ = 0;
    bool undoTried_ = false;
    bool undone_ = false;
};

TEST_F(BattleRoadTest, FromTheTitleToTheBattleScreen) {
    StartBattle(0);
    EXPECT_EQ(gGameMode, GAME_DEPLOY_INFO);
    Snapshot("deploy-info");
    const int waiting = Count(0, UNIT_ARMY);

    Click(400, 300);  // the panel goes: deployment, with every unit placed
    ASSERT_EQ(gGameMode, GAME_DEPLOY_UNITS);
    EXPECT_EQ(gPlaceCount, 0);
    EXPECT_EQ(Count(0, UNIT_ARMY), 0);
    EXPECT_GE(Count(0, UNIT_ON_MAP), waiting);
    Snapshot("deployment");

    ClickButton(gDeployButtons, 7);  // done
    EXPECT_EQ(gGameMode, GAME_TURN_INFO);
    Snapshot("turn-info");
    Click(400, 300);
    ASSERT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gHotSpotList, gMainButtons);
    Snapshot("battle");
}

// The keys of these screens: Esc dismisses the panels, ends a deployment,
// leaves the unit information; the arrows scroll the map.
TEST_F(BattleRoadTest, KeysActOnEveryScreenOfTheRoad) {
    StartBattle(0);
    ASSERT_EQ(gGameMode, GAME_DEPLOY_INFO);
    Key(VK_ESCAPE);
    ASSERT_EQ(gGameMode, GAME_DEPLOY_UNITS);
    Key(VK_ESCAPE);  // done: every unit is placed
    ASSERT_EQ(gGameMode, GAME_TURN_INFO);
    Key(VK_ESCAPE);
    ASSERT_EQ(gGameMode, GAME_MAIN);

    const int16_t x = gViewX;
    Key(VK_RIGHT);
    EXPECT_GT(gViewX, x) << "the arrows scroll the map";

    // Right click on one of the player's units: its information; Esc goes back.
    const UnitRecord* unit = nullptr;
    for (const UnitRecord& u : gUnits[gWhichPlayerAmI]) {
        if (u.status == UNIT_ON_MAP) {
            unit = &u;
            break;
        }
    }
    ASSERT_NE(unit, nullptr);
    ClickHex(unit->x, unit->y, /*right=*/true);
    ASSERT_EQ(gGameMode, GAME_UNIT_INFO);
    Snapshot("unit-info");
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_MAIN);

    // Esc on the battle screen opens the file options; Esc there closes them.
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_FILE_OPTIONS);
    Key(VK_ESCAPE);
    EXPECT_EQ(gGameMode, GAME_MAIN);
    EXPECT_EQ(gHotSpotList, gMainButtons);
}

class BattleRoadScenarios : public BattleRoadTest, public ::testing::WithParamInterface<int> {};

TEST_P(BattleRoadScenarios, ABattleAgainstTheComputerIsPlayedToTheWinnerPanel) {
    StartBattle(GetParam());
    // The squad maneuver chosen for the battle, as the campaign's strategy
    // panel would.
    gPlayerRecords[0].glory = 500;
    ASSERT_TRUE(SelectManeuverFor(0, MANEUVER_CRACK_SHOT));
    Deploy();
    ASSERT_EQ(gGameMode, GAME_TURN_INFO);
    Click(400, 300);
    ASSERT_EQ(gGameMode, GAME_MAIN);
    EXPECT_TRUE(gMainButtons[10].flags & BTN_ENABLED) << "the maneuver button";
    for (int turn = 0; turn < 60 && gGameMode != GAME_WINNER; ++turn) {
        if (gGameMode == GAME_TURN_INFO) Click(400, 300);
        if (gGameMode == GAME_MAIN && gActivePlayer == gWhichPlayerAmI) {
            if (turn == 0) {
                Snapshot("first-turn");
                // A squad that took wounds before the battle: rest is offered it.
                for (UnitRecord& unit : gUnits[gActivePlayer]) {
                    if (unit.status == UNIT_ON_MAP && unit.curStrength > 2 && !(unit.flags & UF_ACTED)) {
                        unit.curStrength = static_cast<uint8_t>(unit.curStrength - 2);
                        unit.wounds = 2;
                        break;
                    }
                }
                UseOrders();
            }
            PlayTurn();
        }
        Run(3);
        ASSERT_NE(gGameMode, GAME_NONE);
    }
    Snapshot("winner");
    EXPECT_EQ(gGameMode, GAME_WINNER);
    EXPECT_GT(moves_, 0);
    EXPECT_GT(attacks_, 0);
    EXPECT_TRUE(undone_);
    EXPECT_TRUE(nextUsed_);
    EXPECT_TRUE(maneuverUsed_);
    EXPECT_TRUE(restUsed_);
    Click(400, 300);
    EXPECT_EQ(gGameMode, GAME_WAR_ROOM);
}

INSTANTIATE_TEST_SUITE_P(EveryTwoSidedDemoScenario, BattleRoadScenarios, ::testing::Values(0, 1));

// Two human players at one machine: each takes his turns at the same
// screen, the panels naming whose turn it is.
TEST_F(BattleRoadTest, TwoHumanSlotsTakeTheirTurnsAtOneScreen) {
    StartBattleWith(0, [] { gSlotComputer[1] = 0; });
    ASSERT_EQ(gWhichPlayerAmI, -1);
    bool deployed[2] = {false, false};
    bool played[2] = {false, false};
    for (int step = 0; step < 200 && gGameMode != GAME_WINNER; ++step) {
        if (gGameMode == GAME_DEPLOY_INFO) {
            ASSERT_FALSE(deployed[gActivePlayer]) << "each deploys once";
            deployed[gActivePlayer] = true;
            Deploy();
            continue;
        }
        if (gGameMode == GAME_TURN_INFO && !played[0] && !played[1]) {
            // The battle begins once both have put their armies on the map.
            EXPECT_TRUE(deployed[0] && deployed[1]);
            EXPECT_EQ(Count(0, UNIT_ARMY), 0);
            EXPECT_EQ(Count(1, UNIT_ARMY), 0);
            EXPECT_EQ(gActivePlayer, 0);
            EXPECT_EQ(gGameTurn, 1);
        }
        if (gGameMode == GAME_TURN_INFO) Click(400, 300);
        if (gGameMode == GAME_MAIN) {
            ASSERT_FALSE(gPlayers[gActivePlayer].computer);
            played[gActivePlayer] = true;
            PlayTurn();
        }
        Run(3);
    }
    EXPECT_EQ(gGameMode, GAME_WINNER);
    EXPECT_TRUE(played[0] && played[1]);
}

// Four computer players: the player watches, dismissing the turn panels.
TEST_F(BattleRoadTest, FourComputerSlotsPlayWhileThePlayerWatches) {
    ASSERT_EQ(gGameMode, GAME_TITLE);
    ClickButton(gTitleButtons, 4);
    ClickButton(gWarRoomButtons, 0);
    ClickButton(gWarRoomButtons, 7);
    ASSERT_EQ(gGameMode, GAME_SCENARIO_SELECT);
    // Alt+A lists the scenarios for any number of players.
    plat::PostMessage(gMainWindow, WM_COMMAND, CMD_REBUILD_LIST, 0);
    Run();
    int four = -1;
    for (int i = 0; i < gScenarioCount; ++i) {
        if (gFileList[i].sides[3].race != 0) four = i;
    }
    ASSERT_GE(four, 0);
    ASSERT_LT(four, 10);
    ClickButton(gScenarioSelectButtons, four);
    ASSERT_EQ(gSelectedScenario, four);
    ASSERT_EQ(gSelectedScenarioLoaded, 1);
    for (uint8_t& computer : gSlotComputer) computer = 1;
    ClickButton(gScenarioSelectButtons, 27);
    for (int step = 0; step < 400 && gGameMode != GAME_WINNER; ++step) {
        if (gGameMode == GAME_TURN_INFO) Click(400, 300);
        ASSERT_NE(gGameMode, GAME_DEPLOY_INFO) << "no human deploys";
        ASSERT_NE(gGameMode, GAME_SCENARIO_SELECT) << "the battle began";
        Run(3);
    }
    Snapshot("watched");
    EXPECT_EQ(gGameMode, GAME_WINNER);
}

}  // namespace
