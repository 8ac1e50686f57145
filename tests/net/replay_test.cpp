// The replay file: a START record and the image of the game as the battle
// began, the recorded actions in blocks, an END_OF_TURN record followed by
// the image of the next turn; the records of another battle kept out; the
// player that reads the file back, and the copying of a replay.
#include "net/message_types.h"
#include "net/messages.h"
#include "net/replay.h"
#include "platform/files.h"
#include "tests/net/saved_battle.h"

#include <cstdio>

namespace {

constexpr size_t kRecordHeader = 13;

class ReplayTest : public SavedBattleTest {
protected:
    std::vector<uint8_t> File() const { return folder_.Read("quorval2.rpy"); }
    // A record as the recorder writes it.
    static std::vector<uint8_t> Record(int16_t type, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> r(kRecordHeader, 0);
        PutU16(&r, 0, static_cast<uint16_t>(type));
        PutU16(&r, 2, static_cast<uint16_t>(payload.size()));
        r.insert(r.end(), payload.begin(), payload.end());
        return r;
    }
    static void RecordMove(int16_t x) {
        const MoveUnitPayload move{0, gActiveUnit, x, 4};
        WriteReplayRecord(MSG_MOVE_UNIT, sizeof move, &move);
    }
    static std::vector<uint8_t> MoveRecord(int16_t x) {
        const MoveUnitPayload move{0, gActiveUnit, x, 4};
        const auto* p = reinterpret_cast<const uint8_t*>(&move);
        return Record(MSG_MOVE_UNIT, std::vector<uint8_t>(p, p + sizeof move));
    }
    static std::vector<uint8_t> Cat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
};

TEST_F(ReplayTest, TheFileHoldsTheStartTheActionsAndAnImageAfterEveryEndOfTurn) {
    NewReplay();
    const std::vector<uint8_t> start = Cat(Record(MSG_START, {}), Save("start.sav"));
    EXPECT_EQ(File(), start) << "the START record and the image of the battle as it began";

    // 21-byte records: 47 fit in the buffer; the 48th appends them first.
    for (int i = 0; i < 47; ++i) RecordMove(static_cast<int16_t>(i % 40));
    EXPECT_EQ(File(), start) << "records wait in the buffer";
    EXPECT_EQ(gReplayBufferIx, 47 * 21);
    RecordMove(1);
    std::vector<uint8_t> expected = start;
    for (int i = 0; i < 47; ++i) expected = Cat(expected, MoveRecord(static_cast<int16_t>(i % 40)));
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(gReplayBufferIx, 21);

    // The end of turn: the record still waiting, END_OF_TURN, and the image
    // of the game as the next turn begins, with the campaign tail when the
    // game is a campaign game.
    gGameTurn = 4;
    gCampaignGame = 1;
    std::strcpy(gCampaign.fileName, "Demo.cam");
    RecordEndOfTurn();
    const std::vector<uint8_t> next = Save("next.csv", 1);
    ASSERT_EQ(next.size(), Parse(next).end + kCampaignTail);
    expected = Cat(Cat(Cat(expected, MoveRecord(1)), Record(MSG_END_OF_TURN, {})), next);
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(gReplayBufferIx, 0);

    // A second battle begins the file again.
    gCampaignGame = 0;
    RecordMove(2);
    NewReplay();
    EXPECT_EQ(File(), Cat(Record(MSG_START, {}), Save("again.sav")));
}

TEST_F(ReplayTest, RecordsOfABattleBeforeTheReplayStayOutOfIt) {
    // Before the first replay there is no file: the buffer fills and then
    // drops what does not fit.
    for (int i = 0; i < 60; ++i) RecordMove(3);
    EXPECT_EQ(gReplayBufferIx, 47 * 21);
    EXPECT_EQ(FlushReplayBuffer(), 0);
    EXPECT_FALSE(folder_.Exists("quorval2.rpy"));

    NewReplay();
    EXPECT_EQ(gReplayBufferIx, 0);
    EXPECT_EQ(FlushReplayBuffer(), 1);
    EXPECT_EQ(File(), Cat(Record(MSG_START, {}), Save("start.sav"))) << "only this battle";
}

TEST_F(ReplayTest, AReplayThatCannotBeBegunLeavesTheFileAndKeepsRecording) {
    NewReplay();
    const std::vector<uint8_t> before = File();
    folder_.Write("quorval2.rpy.tmp/block", std::string("x"));
    gGameTurn = 6;
    {
        const ExpectLogErrors refused{"NEW REPLAY FAILED"};
        NewReplay();
    }
    EXPECT_EQ(File(), before);
    RecordMove(5);
    EXPECT_EQ(gReplayBufferIx, 21);
    EXPECT_EQ(FlushReplayBuffer(), 1);
    EXPECT_EQ(File(), Cat(before, MoveRecord(5)));
}

TEST_F(ReplayTest, ThePlayerStepsFromTurnToTurnAndPutsTheGameBack) {
    NewReplay();
    gGameTurn = 4;
    RecordEndOfTurn();
    gGameTurn = 5;
    RecordMove(6);
    RecordEndOfTurn();
    gGameTurn = 7;
    // Putting the game back rebuilds what the active player has spotted.
    UpdateSpottingForPlayer(gActivePlayer);
    const auto before = GameState::Take();

    ASSERT_TRUE(StartReplayPlayback(gReplayFileName));
    EXPECT_EQ(SeekReplayTurn(1), 1);
    EXPECT_EQ(gGameTurn, 4);
    ReplayNextTurn();
    EXPECT_EQ(gGameTurn, 5);
    ReplayPrevTurn();
    EXPECT_EQ(gGameTurn, 4);
    EXPECT_EQ(SeekReplayTurn(0), 1);
    EXPECT_EQ(gGameTurn, 3);
    EXPECT_EQ(SeekReplayTurn(3), 0) << "the replay holds two ends of turn";
    ReplayClose();
    EXPECT_EQ(gReplayHFile, nullptr);
    GameState::Take()->ExpectEqual(*before, /*sameObjects=*/false);
}

TEST_F(ReplayTest, PlaybackPlaysTheRecordsItAcceptsAndStopsAtOneItRefuses) {
    const int16_t other = [] {
        for (const UnitRecord& unit : gUnits[0]) {
            if (unit.status == UNIT_ON_MAP && unit.unitIx != gActiveUnit) return unit.unitIx;
        }
        return int16_t{-1};
    }();
    ASSERT_GE(other, 0);
    UpdateSpottingForPlayer(gActivePlayer);
    const auto before = GameState::Take();
    NewReplay();
    // A selection of another unit, then a record of no known type.
    const SetActivePayload select{0, other, 0, 0};
    WriteReplayRecord(MSG_SET_ACTIVE_UNIT, sizeof select, &select);
    WriteReplayRecord(77, 0, nullptr);
    ASSERT_EQ(FlushReplayBuffer(), 1);
    {
        const ExpectLogErrors refused{"bad message 77"};
        PlayReplay(gReplayFileName, 0, 0);
    }
    GameState::Take()->ExpectEqual(*before, /*sameObjects=*/false);
    EXPECT_EQ(gInMessage, 0);

    // A selection of a free slot is refused before it is played.
    NewReplay();
    const SetActivePayload free{0, 169, 0, 0};
    WriteReplayRecord(MSG_SET_ACTIVE_UNIT, sizeof free, &free);
    WriteReplayRecord(77, 0, nullptr);
    ASSERT_EQ(FlushReplayBuffer(), 1);
    {
        const ExpectLogErrors refused{"replay record 2 of type 13 refused"};
        PlayReplay(gReplayFileName, 0, 0);
    }
    GameState::Take()->ExpectEqual(*before, /*sameObjects=*/false);

    // A second start would take the playback back to the first image
    // forever: it ends the playback.
    NewReplay();
    WriteReplayRecord(MSG_START, 0, nullptr);
    ASSERT_EQ(FlushReplayBuffer(), 1);
    {
        const ExpectLogErrors refused{"replay record 2 is a second start"};
        PlayReplay(gReplayFileName, 0, 0);
    }
    GameState::Take()->ExpectEqual(*before, /*sameObjects=*/false);
}

TEST_F(ReplayTest, ACopiedReplayIsTakenOnlyWithTheLengthItsFileHolds) {
    NewReplay();
    RecordMove(8);
    const std::string copy = Path("copy.bin");
    FILE* out = plat::OpenFile(copy.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    ASSERT_TRUE(SaveReplayToFile(out));
    std::fclose(out);
    const std::vector<uint8_t> replay = File();
    const std::vector<uint8_t> bytes = folder_.Read("copy.bin");
    ASSERT_EQ(bytes.size(), 4 + replay.size());
    EXPECT_EQ(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (bytes[3] << 24), static_cast<int>(replay.size()));

    FILE* in = plat::OpenFile(copy.c_str(), "rb");
    ASSERT_TRUE(LoadReplayFromFile(in));
    std::fclose(in);
    EXPECT_EQ(folder_.Read("t2last.rpy"), replay);
    EXPECT_FALSE(folder_.Exists("quorval2.rpy"));

    std::vector<uint8_t> longer = bytes;
    PutU16(&longer, 2, 0x0100);  // some 16 MiB, more than follows
    folder_.Write("long.bin", longer);
    in = plat::OpenFile(Path("long.bin").c_str(), "rb");
    {
        const ExpectLogErrors refused{"longer than its file"};
        EXPECT_FALSE(LoadReplayFromFile(in));
    }
    std::fclose(in);
    EXPECT_EQ(folder_.Read("t2last.rpy"), replay);
}

}  // namespace
