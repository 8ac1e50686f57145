// Turn rotation through players and game turns, the per-turn unit state, the
// selection of units, the view side and the end-of-turn checksum.
#include "engine/game_modes.h"
#include "foundation/settings.h"
#include "net/session.h"
#include "tests/world/grid_fixture.h"
#include "world/turns.h"
#include "world/unit_actions.h"
#include "world/victory.h"

namespace {

// Every test begins in the main game mode without a network, since both settings steer how turns
// pass on. Tests of deployment or network play change them after this.
class TurnsTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        MakeMap(20, 16, TERRAIN_CLEAR);
        gGameMode = GAME_MAIN;
        gNetworkGame = 0;
    }
    // Puts human players into the given slots, even numbers on side 0 and odd ones on side 1.
    // Slots that are not listed are left as they are.
    void Players(std::initializer_list<int> active) {
        for (int p : active) SetPlayer(p, static_cast<uint8_t>(p % 2));
    }
};

TEST_F(TurnsTest, RotationThroughFourPlayers) {
    Players({0, 1, 2, 3});
    gWhichPlayerAmI = -1;
    // The round is entered in the middle, with player 0 marked as done. It therefore runs 1, 2, 3
    // and ends when the search comes round to 0 and finds no one left to play.
    gActivePlayer = 1;
    gPlayers[0].hadTurn = 1;
    EXPECT_EQ(EndPlayerTurn(0), 2);
    EXPECT_EQ(gActivePlayer, 2);
    EXPECT_EQ(EndPlayerTurn(0), 3);
    EXPECT_EQ(EndPlayerTurn(0), -1) << "players 0 to 2 have played";
    EXPECT_EQ(gRoundOver, 1);
    gGameTurn = 4;
    // Starting the game turn raises the number from 4 to 5, clears the hadTurn marks and hands
    // play to the first player. Without the cleared marks the new round would be over at once.
    EXPECT_EQ(StartGameTurn(0, 0), 1);
    EXPECT_EQ(gGameTurn, 5);
    EXPECT_EQ(gActivePlayer, 0);
    for (const PlayerSlot& slot : gPlayers) EXPECT_EQ(slot.hadTurn, 0);
}

TEST_F(TurnsTest, PlayerZeroEndingDoesNotWrap) {
    Players({0, 2});
    gWhichPlayerAmI = -1;
    gActivePlayer = 2;
    gPlayers[0].hadTurn = 1;
    EXPECT_EQ(EndPlayerTurn(0), -1) << "slot 0 has played";
    // Sets up the start of a round by hand. The empty slot 1 is passed over, so player 2 follows
    // player 0.
    gActivePlayer = 0;
    gPlayers[0].hadTurn = 0;
    gPlayers[2].hadTurn = 0;
    EXPECT_EQ(EndPlayerTurn(0), 2);
}

TEST_F(TurnsTest, DeploymentEndsAtOnceOutsideNetworkGames) {
    Players({0});
    SetPlayer(1, 1, /*computer=*/true);
    gGameMode = GAME_DEPLOY_UNITS;
    gActivePlayer = 0;
    gGameTurn = 1;
    EXPECT_EQ(EndPlayerTurn(0), -1);
    EXPECT_EQ(gFirstTurn, 1);
    EXPECT_EQ(gRoundOver, 1);
    // gFirstTurn makes StartGameTurn leave the number alone and is cleared by the same call, so it
    // holds back the increase just once.
    StartGameTurn(0, 0);
    EXPECT_EQ(gGameTurn, 1) << "the battle's first turn keeps number 1";
    EXPECT_EQ(gFirstTurn, 0);
}

// Two humans at one machine with a computer between them: the second human
// deploys after the first; the phase ends when he is done.
TEST_F(TurnsTest, EveryHumanAtTheMachineDeploysInTurn) {
    Players({0, 2});
    SetPlayer(1, 1, /*computer=*/true);
    gWhichPlayerAmI = -1;
    gGameMode = GAME_DEPLOY_UNITS;
    gActivePlayer = 0;
    // The result must not be -1 here, because that value means the phase is over, and the second
    // human has yet to deploy.
    EXPECT_NE(EndPlayerTurn(0), -1);
    EXPECT_EQ(gActivePlayer, 2) << "the computer's deployment is passed over";
    EXPECT_EQ(gRoundOver, 0);
    EXPECT_EQ(gGameMode, GAME_DEPLOY_INFO) << "his deploy-info panel";
    gGameMode = GAME_DEPLOY_UNITS;
    EXPECT_EQ(EndPlayerTurn(0), -1);
    EXPECT_EQ(gRoundOver, 1);
    EXPECT_EQ(gFirstTurn, 1);
}

TEST_F(TurnsTest, OwnTurnResetsTheUnits) {
    Players({0, 1, 2});
    gPlayers[2].side = 0;
    gViewSide = 0;
    UnitRecord* unit = AddUnit(0, 0, kFoot, 5, 5);
    // Carries the marks of a finished turn plus UF_BROKEN. Starting the turn wipes those marks and
    // grants the three permissions, but a broken unit remains broken.
    unit->flags = UF_SKIPPED | UF_ACTED | UF_MOVED | UF_ATTACKED | UF_SEEN_MOVING | UF_SEEN_FIRING |
                  UF_GAVE_SUPPORT_FIRE | UF_RAPID_FIRE | UF_REST_OR_CAST | UF_BROKEN;
    unit->movesLeft = 1;
    unit->timesAttacked = 3;
    UnitRecord* ally = AddUnit(2, 0, kFoot, 6, 5);
    ally->flags = 0;
    ally->status = UNIT_ARMY;
    UnitRecord* enemy = AddUnit(1, 0, kFoot, 7, 5);
    enemy->flags = 0;
    StartOwnTurn(0);
    EXPECT_EQ(unit->flags, UF_MAY_MOVE | UF_MAY_ATTACK | UF_MAY_SUPPORT | UF_BROKEN);
    EXPECT_EQ(unit->movesLeft, 9);
    EXPECT_EQ(unit->timesAttacked, 0);
    EXPECT_EQ(unit->spotState & 0x0F, 1) << "own units count as spotted on the shown side";
    EXPECT_EQ(ally->flags, UF_MAY_ATTACK) << "allies may attack (any status)";
    EXPECT_EQ(enemy->flags, 0u);

    // The end of a turn clears a different set than its start: UF_ACTED survives until the
    // player's next turn begins, and UF_MAY_SUPPORT is not granted. The moves are refilled at both
    // ends.
    unit->flags = UF_MOVED | UF_GAVE_SUPPORT_FIRE | UF_ATTACKED | UF_REST_OR_CAST | UF_IN_PLACE_LIST | UF_ACTED;
    unit->movesLeft = 0;
    EndOwnTurn(0);
    EXPECT_EQ(unit->flags, UF_ACTED | UF_MAY_ATTACK | UF_MAY_MOVE);
    EXPECT_EQ(unit->movesLeft, 9);
    // An unused slot and no player at all have no units to reset. These calls only have to return.
    EndOwnTurn(3);
    EndOwnTurn(-1);
}

TEST_F(TurnsTest, NextUnitToActWrapsAndSkips) {
    Players({0, 1});
    gActivePlayer = 0;
    gActiveUnit = -1;
    // Slot 169 is the last of the 170 in a player's table, so finding it proves that the search
    // runs to the very end.
    AddUnit(0, 169, kFoot, 2, 2);
    EXPECT_EQ(NextUnitToAct(), 169) << "the lowest slot that can act, also the last one";
    AddUnit(0, 4, kFoot, 3, 2);
    // This unit and the next two are passed over for different reasons: skipped by the player, no
    // permission to act, and a status of UNIT_ARMY.
    AddUnit(0, 9, kFoot, 4, 2)->flags = UF_SKIPPED | UF_MAY_MOVE;
    AddUnit(0, 12, kFoot, 5, 2)->flags = 0;
    AddUnit(0, 20, kFoot, 6, 2)->status = UNIT_ARMY;
    EXPECT_EQ(NextUnitToAct(), 4);
    gActiveUnit = 4;
    EXPECT_EQ(NextUnitToAct(), 169);
    gActiveUnit = 169;
    EXPECT_EQ(NextUnitToAct(), 4) << "wraps to the start";
    EXPECT_TRUE(HasOtherUnitToAct());
    gUnits[0][4].flags = 0;
    EXPECT_EQ(NextUnitToAct(), -1) << "the active unit is the only one able to act";
    EXPECT_FALSE(HasOtherUnitToAct());
    // The search starts from slot 20, which cannot act itself. Going down it finds 12 without
    // permission, 9 skipped and 4 with its flags cleared, then wraps round to 169.
    gActiveUnit = 20;
    EXPECT_EQ(PrevUnitToAct(), 169);
    gUnits[0][169].flags = UF_MAY_ATTACK;
    EXPECT_EQ(PrevUnitToAct(), -1) << "backwards only over units that may move";
    // A failed backward search also drops the current selection, so callers cannot count on
    // gActiveUnit afterwards.
    EXPECT_EQ(gActiveUnit, -1);
}

TEST_F(TurnsTest, SelectingAUnit) {
    Players({0, 1});
    gActivePlayer = 0;
    UnitRecord* unit = AddUnit(0, 7, kFoot, 5, 5);
    unit->flags |= UF_SKIPPED;
    // Set beforehand to show that refused selections leave the undo state alone. The accepted one
    // clears it and stores the unit's position in gUndo as the new starting point.
    gUnitCanUndo = 1;
    EXPECT_FALSE(SetUnitActive(1, 7, 0, 0, 1)) << "not the active player";
    EXPECT_FALSE(SetUnitActive(0, -1, 0, 0, 1));
    EXPECT_FALSE(SetUnitActive(0, 170, 0, 0, 1)) << "a peer's index beyond the table";
    EXPECT_EQ(gUnitCanUndo, 1);
    EXPECT_TRUE(SetUnitActive(0, 7, 0, 0, 1));
    EXPECT_EQ(gActiveUnit, 7);
    EXPECT_FALSE(unit->flags & UF_SKIPPED);
    EXPECT_EQ(gUndo.x, 5);
    EXPECT_EQ(gUnitCanUndo, 0);
}

TEST_F(TurnsTest, ViewSideByKindOfPlayer) {
    // Slots 0 and 2 are allies on side 2, and slot 1 stands alone on side 3. Turning the humans
    // into computers one after another walks through each fallback in order.
    SetPlayer(0, 2, true);
    SetPlayer(1, 3);
    SetPlayer(2, 2);
    SetViewSide(1);
    EXPECT_EQ(gViewSide, 3);
    EXPECT_EQ(gViewPlayer, 1);
    SetViewSide(0);
    EXPECT_EQ(gViewSide, 2) << "a computer player shows its human ally's view";
    EXPECT_EQ(gViewPlayer, 2);
    gPlayers[2].computer = 1;
    SetViewSide(0);
    EXPECT_EQ(gViewPlayer, 1) << "else the first human of any side";
    gPlayers[1].computer = 1;
    gFogOfWar = 1;
    SetViewSide(0);
    EXPECT_EQ(gViewSide, 4);
    EXPECT_EQ(gFogOfWar, 0) << "no human at all: fog of war off";
    EXPECT_EQ(gViewPlayer, 0);
    // Player 1 is still marked as a computer here, yet his side is shown, because in a network
    // game gWhichPlayerAmI decides before the kind of player is looked at.
    gNetworkGame = 1;
    gWhichPlayerAmI = 1;
    SetViewSide(0);
    EXPECT_EQ(gViewSide, 3) << "a network game always shows the local player's side";
    gNetworkGame = 0;
}

TEST_F(TurnsTest, BeginningAScenario) {
    Players({0, 1});
    gPlayers[1].computer = 1;
    UnitRecord* unit = AddUnit(1, 0, kFoot, 5, 5);
    // A unit can arrive with a side that no longer fits its player. The start of the scenario sets
    // it to the side of player 1, which is 1.
    unit->side = 3;
    gVictoryResult = 3;
    EXPECT_EQ(BeginScenarioTurns(0), 1);
    EXPECT_EQ(unit->side, 1);
    EXPECT_EQ(gVictoryResult, -1);
    EXPECT_EQ(gGameTurn, 1);
    EXPECT_EQ(gRoundOver, 0);
    EXPECT_EQ(gFirstTurn, 0);
    EXPECT_EQ(gActivePlayer, 0);
}

TEST_F(TurnsTest, ChecksumWorkedExample) {
    UnitRecord* unit = &gUnits[2][0];
    unit->x = 3;
    unit->y = 5;
    unit->wounds = 1;
    unit->casualties = 2;
    unit->curStrength = 7;
    // The top bytes are x = 3, y = 5 and wounds = 1. The low byte fits casualties and strength
    // combined by XOR: 2 XOR 7 = 5.
    EXPECT_EQ(PlayerUnitsCrc(2), 0x03050105u);
    gUnits[2][100].curStrength = 5;  // a free slot counts too
    // Units are combined by XOR as well: 5 XOR 5 clears the low byte, where adding would give
    // 0x0A. Stale values in unused slots would therefore make two machines disagree.
    EXPECT_EQ(PlayerUnitsCrc(2), 0x03050100u);
    // Player 4 is beyond the table and gives 0 instead of reading past it.
    EXPECT_EQ(PlayerUnitsCrc(4), 0u);
}

TEST_F(TurnsTest, ChecksumFlagsNeedOnlyOtherHumans) {
    SetPlayer(0, 0);
    SetPlayer(1, 1, true);
    gWhichPlayerAmI = 0;
    InitChecksumFlags();
    EXPECT_EQ(gChecksumValid, 1) << "a single-player game needs no verdict";
    SetPlayer(3, 1);
    // A second human now has to report, so the verdict is withdrawn and his received mark cleared.
    // Empty slots are preset to OK so that they cannot hold up the result.
    InitChecksumFlags();
    EXPECT_EQ(gChecksumValid, 0);
    EXPECT_EQ(gChecksumReceived[3], 0);
    EXPECT_EQ(gChecksumOk[2], 1) << "a slot not in the game";
}

TEST_F(TurnsTest, ChecksumWaitEndsWhenAPeerNeverAnswers) {
    SetPlayer(0, 0);
    SetPlayer(1, 1);
    gWhichPlayerAmI = 0;
    InitChecksumFlags();
    ASSERT_EQ(gChecksumValid, 0);
    WaitForChecksums();  // the headless clock runs on; nothing ever answers
    // Running out of time is not taken as agreement: the verdict stays 0, and the caller has to
    // deal with it.
    EXPECT_EQ(gChecksumValid, 0);
}

TEST_F(TurnsTest, SlotsAndLocalActions) {
    EXPECT_FALSE(SetPlayerSlot(4, 0, 0));
    EXPECT_TRUE(SetPlayerSlot(1, 1, 2));
    EXPECT_TRUE(SetPlayerSlot(3, 0, 0));
    // Counts the slots in use, here 1 and 3, and not the highest slot number, so it cannot serve
    // as a loop limit over gPlayers.
    EXPECT_EQ(gMaxPlayers, 2);
    EXPECT_EQ(gPlayers[1].strategy, 2);
    // This call takes players out of the game but keeps their sides, while ClearPlayerSlots below
    // resets the sides too.
    ClearPlayerSlotsInGame();
    EXPECT_EQ(gPlayers[1].active, 0);
    EXPECT_EQ(gPlayers[1].side, 1);
    ClearPlayerSlots();
    EXPECT_EQ(gPlayers[1].side, 0);

    Players({0, 1});
    gPlayers[1].computer = 1;
    gActivePlayer = 1;
    gGameMode = GAME_MAIN;
    EXPECT_EQ(CanLocalPlayerAct(), 0) << "a computer player's turn";
    gActivePlayer = 0;
    gWhichPlayerAmI = 0;
    EXPECT_EQ(CanLocalPlayerAct(), 1);
    gWhichPlayerAmI = 1;
    EXPECT_EQ(CanLocalPlayerAct(), 0);
    gWhichPlayerAmI = -1;
    EXPECT_EQ(CanLocalPlayerAct(), 1) << "humans sharing the machine";
    // With no active player the game mode alone decides, so the war room allows input and the
    // turn-info screen does not.
    gActivePlayer = -1;
    gGameMode = GAME_WAR_ROOM;
    EXPECT_EQ(CanLocalPlayerAct(), 1) << "modes from 32 on";
    gGameMode = GAME_TURN_INFO;
    EXPECT_EQ(CanLocalPlayerAct(), 0);
}

}  // namespace
