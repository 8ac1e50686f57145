// Parlix against a server of the test's own that says exactly what each case
// needs: refusals, failures and members that misbehave.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "chat/chatsock/chatsock.h"
#include "irc_peer.h"
#include "irc_servers.h"
#include "parlix_instance.h"
#include "temp_dir.h"

namespace {

const std::string kChannel = "#c";

// Counts the bytes behind padded Base64 without decoding it; the length must be a multiple of
// four. "YQ==" has its last other character at index 1, so padding is 4 - 2 = 2 and the result 4 /
// 4 * 3 - 2 = 1. For an empty string npos + 1 wraps to 0 and the result is 0.
size_t DecodedSize(const std::string& base64) {
    const size_t padding = base64.size() - std::min(base64.size(), base64.find_last_not_of('=') + 1);
    return base64.size() / 4 * 3 - padding;
}

class ParlixFaults : public ::testing::Test {
protected:
    // alice logs in to kChannel, where the server lists others too; returns
    // the server's side of her connection.
    std::unique_ptr<IrcPeer> LogIn(const std::string& others = "") {
        // Join returns before the login is done: the server's part is played below on this same
        // thread, so a Join that waited for it would never return.
        EXPECT_EQ(plx_.Join(server_.Address(), "alice", kChannel), PLX_OK);
        auto peer = server_.Accept();
        if (!peer) return nullptr;
        Welcome(*peer, "alice");
        AcceptJoin(*peer, "alice", kChannel, others);
        ReflectOwnProperties(*peer, "alice");
        // The client's questions to the other members stay pending in the peer, where Answer finds
        // them later.
        EXPECT_NE(plx_.WaitFor(PLX_KIND_LOGGED_IN), nullptr);
        return peer;
    }

    // alice asks the member for its user id; the member answers id.
    static void Answer(IrcPeer& peer, const std::string& nick, uint32_t id) {
        // Waiting for the question first makes sure that the client knows the member and is
        // awaiting its id. Each call uses up one question, so a member who joins again needs a new
        // one.
        peer.ExpectPrefix("PRIVMSG " + nick +
                          " :\x01"
                          "CSPROP\x01");
        peer.Send(":" + nick + "!~" + nick +
                  "@127.0.0.1 NOTICE alice :\x01"
                  "CSPROP " +
                  std::to_string(id) + "\x01");
    }

    static std::string From(const std::string& nick) { return ":" + nick + "!~" + nick + "@127.0.0.1 "; }

    const ChatMessageBlock* WaitError() { return plx_.WaitFor(PLX_KIND_ERROR); }

    // The order matters: members are destroyed in reverse, so plx_ goes first, while the server
    // still listens and the folder object still exists. The pacing setting likewise stands before
    // plx_ is built and until it is gone.
    TempDir dir_;
    FaultServer server_;
    ScopedEnv pacing_{"CHATSOCK_PACING", kUnpaced};
    ParlixInstance plx_{dir_.Path(), 1};
};

TEST_F(ParlixFaults, ARefusedConnectionIsReportedAtOnce) {
    // Nothing listens on this port, so the connection is refused while Join runs, and the error is
    // its return value rather than a posted event.
    const std::string closed = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const int32_t result = plx_.Join(closed, "alice", kChannel);
    EXPECT_EQ(result, CS_E_CANT_CONNECT);
    EXPECT_STREQ(plx_.GetErrorString(result), "can't connect..server down?");
}

TEST_F(ParlixFaults, ANicknameInUseIsPostedAsAnError) {
    ASSERT_EQ(plx_.Join(server_.Address(), "alice", kChannel), PLX_OK);
    auto peer = server_.Accept();
    ASSERT_TRUE(peer);
    peer->ExpectPrefix("NICK alice");
    peer->ExpectPrefix("USER alice");
    // The * stands where the nickname would be, since the client has none yet.
    peer->Send(":fault.test 433 * alice :Nickname already in use");
    const ChatMessageBlock* error = WaitError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->isError, 1);
    // The error concerns no member, so it carries user id 0.
    EXPECT_EQ(error->userId, 0u);
    EXPECT_EQ(int32_t(error->value), CS_E_ALIAS_IN_USE);
    EXPECT_STREQ(plx_.GetErrorString(int32_t(error->value)), "somebody else is already using this alias");
    EXPECT_EQ(plx_.Count(PLX_KIND_LOGGED_IN), 0u);
}

TEST_F(ParlixFaults, ANicknameThatCannotGoIntoALineIsRefused) {
    // Put into a NICK line as it is, the CR LF would end that line and make QUIT a command of its
    // own.
    const int32_t result = plx_.Join(server_.Address(), "al ice\r\nQUIT", kChannel);
    EXPECT_EQ(result, CS_E_BAD_NICK);
}

// One row of the table below: a channel to join, how the server refuses it, and the error the
// application must get. The name becomes the end of the test's name, so it may hold just letters,
// digits and underscores.
struct JoinRefusal {
    const char* name;
    const char* channel;
    int numeric;  // the server's answer to JOIN; 0: the name never leaves the client
    int32_t code;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const JoinRefusal& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test beside the one from ParlixFaults.
class ParlixChannelRefused : public ParlixFaults, public ::testing::WithParamInterface<JoinRefusal> {};

TEST_P(ParlixChannelRefused, PostsTheMatchingError) {
    const JoinRefusal& c = GetParam();
    // Even a name that the client itself refuses passes here; its error is posted after the
    // welcome, like the server's refusals.
    ASSERT_EQ(plx_.Join(server_.Address(), "alice", c.channel), PLX_OK);
    auto peer = server_.Accept();
    ASSERT_TRUE(peer);
    Welcome(*peer, "alice");
    // Without a JOIN to come, waiting for one would last the full time-out and fail the test.
    if (c.numeric != 0) {
        peer->ExpectPrefix(std::string("JOIN ") + c.channel);
        peer->Send(":fault.test " + std::to_string(c.numeric) + " alice " + c.channel + " :refused");
    }
    const ChatMessageBlock* error = WaitError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(int32_t(error->value), c.code) << plx_.GetErrorString(int32_t(error->value));
    EXPECT_EQ(plx_.Count(PLX_KIND_LOGGED_IN), 0u);
}

// The 477 row stands for a refusal without an error code of its own, which must give the general
// join error. The last two rows fail in the client: "room" lacks the channel sign, and the comma
// in "#a,#b" would make one JOIN ask for two channels.
INSTANTIATE_TEST_SUITE_P(Table, ParlixChannelRefused,
                         ::testing::Values(JoinRefusal{"NoSuchChannel", "#c", 403, CS_E_BOGUS_CHANNEL},
                                           JoinRefusal{"TooManyChannels", "#c", 405, CS_E_CHANNEL_LIMIT},
                                           JoinRefusal{"Unavailable", "#c", 437, CS_E_CHANNEL_CREATE},
                                           JoinRefusal{"Full", "#c", 471, CS_E_ROOM_FULL},
                                           JoinRefusal{"InviteOnly", "#c", 473, CS_E_NOT_INVITED},
                                           JoinRefusal{"Banned", "#c", 474, CS_E_BANNED},
                                           JoinRefusal{"Password", "#c", 475, CS_E_CHANNEL_PASSWORD},
                                           JoinRefusal{"IllegalName", "#c", 479, CS_E_BAD_CHANNEL_NAME},
                                           JoinRefusal{"OtherRefusal", "#c", 477, CS_E_CHANNEL_JOIN},
                                           JoinRefusal{"NoChannelSign", "room", 0, CS_E_FIRST_CHAR},
                                           JoinRefusal{"TwoChannelsInOne", "#a,#b", 0, CS_E_BAD_CHANNEL_NAME}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParlixFaults, AMemberLeavingBeforeItsIdLeavesNothingBehind) {
    auto peer = LogIn();
    ASSERT_TRUE(peer);
    // bob fills the queue of held data to its bound, then leaves unknown.
    peer->Send(From("bob") + "JOIN :" + kChannel);
    // The question shows that the client has taken in bob's join, and leaving it unanswered keeps
    // his id unknown. It is used up here, so Answer below has to wait for the one to the new bob.
    peer->ExpectPrefix(
        "PRIVMSG bob :\x01"
        "CSPROP\x01");
    for (int i = 0; i < 256; ++i) peer->Send(DataLine("bob", kChannel, "old " + std::to_string(i)));
    peer->Send(From("bob") + "QUIT :gone");

    // A new bob: had the old one's data stayed, the full queue would drop his.
    peer->Send(From("bob") + "JOIN :" + kChannel);
    // Sent ahead of the answer, so this block has to pass through the queue too.
    peer->Send(DataLine("bob", kChannel, "new"));
    Answer(*peer, "bob", 77);
    EXPECT_NE(plx_.WaitForData(77, "new"), nullptr);
    // One block in all: the 256 old ones must not turn up under the id that the new bob gives.
    EXPECT_EQ(plx_.Count(PLX_KIND_DATA), 1u);
    EXPECT_EQ(plx_.Count(PLX_KIND_MEMBER_LEFT), 0u) << "the old bob was never announced";

    // The new bob has been announced by his id, so his leaving is posted, with that id as the
    // value.
    peer->Send(From("bob") + "PART " + kChannel);
    const ChatMessageBlock* left = plx_.WaitFor(PLX_KIND_MEMBER_LEFT);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->value, 77u);
}

TEST_F(ParlixFaults, HeldDataPastTheBoundIsDropped) {
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    // All 300 lines go out before the answer, so the client must hold them. With a bound of 256,
    // blocks 0 to 255 are kept and 256 to 299 are dropped.
    for (int i = 0; i < 300; ++i) peer->Send(DataLine("bob", kChannel, std::to_string(i)));
    Answer(*peer, "bob", 77);
    peer->Send(DataLine("bob", kChannel, "after"));
    // The connection keeps the order of lines, so once "after" is posted, everything sent before
    // it has been dealt with and the counts are final.
    ASSERT_NE(plx_.WaitForData(77, "after"), nullptr);
    const auto data = plx_.Blocks(PLX_KIND_DATA);
    ASSERT_EQ(data.size(), 257u) << "256 held, then the one after the id";
    // The held blocks come out in the order they came in, and it is the newest that were dropped,
    // not the oldest.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(ParlixInstance::Data(data[size_t(i)]), std::to_string(i));
}

// One row of malformed data: the pieces go out in order, each as a message of its own, and
// together must cause exactly one error with this code.
struct HostileData {
    const char* name;
    std::vector<std::string> pieces;  // CTCP texts bob sends to the channel
    int32_t code;
};

void PrintTo(const HostileData& c, std::ostream* os) { *os << c.name; }

class ParlixHostileData : public ParlixFaults, public ::testing::WithParamInterface<HostileData> {};

TEST_P(ParlixHostileData, IsRefusedWithAnErrorAndTheNextBlockStillArrives) {
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    // bob's id has to be known before his bad data comes, or the error could not name him.
    Answer(*peer, "bob", 77);
    for (const std::string& piece : GetParam().pieces) {
        peer->Send(From("bob") + "PRIVMSG " + kChannel + " :\x01" + piece + "\x01");
    }
    // A good block at the end marks that the pieces were handled and shows that the refused block
    // left no state that spoils the next.
    peer->Send(DataLine("bob", kChannel, "after"));
    ASSERT_NE(plx_.WaitForData(77, "after"), nullptr);
    const ChatMessageBlock* error = WaitError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(int32_t(error->value), GetParam().code) << plx_.GetErrorString(int32_t(error->value));
    EXPECT_EQ(error->userId, 77u) << "the error names the member whose data it was";
    // Holds for the rows with several pieces too: the CSMORE lines that follow a refused start
    // must not add errors of their own.
    EXPECT_EQ(plx_.Count(PLX_KIND_ERROR), 1u);
    EXPECT_EQ(plx_.Count(PLX_KIND_DATA), 1u) << "nothing of the refused block is posted";
}

// 300 bytes make exactly 400 Base64 characters without padding, so the piece is well formed and
// just the count in front of it is at fault.
const std::string kLong = Base64(std::string(300, 'x'));

// 8193 is one byte over the limit, and 4294967295 is the largest 32-bit value; both are numbers,
// but too large. The twenty-digit count does not fit 32 bits and is a framing error instead.
// "YWJjZGVm" is the six bytes "abcdef" against a count of 2, and "YQ==" ends in padding after one
// byte of six. The last row stops at three bytes of ten, so its error comes when the test's own
// "after" block begins.
INSTANTIATE_TEST_SUITE_P(
    Table, ParlixHostileData,
    ::testing::Values(
        HostileData{"Oversized", {"CSDATA 8193 " + kLong, "CSMORE " + kLong, "CSMORE " + kLong}, CS_E_DATA_TOO_LONG},
        HostileData{"HugeCount", {"CSDATA 4294967295 " + kLong}, CS_E_DATA_TOO_LONG},
        HostileData{"TwentyDigitCount", {"CSDATA 12345678901234567890 YWJj"}, CS_E_BAD_FRAMING},
        HostileData{"NoCount", {"CSDATA"}, CS_E_BAD_FRAMING},
        HostileData{"CountNotANumber", {"CSDATA -3 YWJj"}, CS_E_BAD_FRAMING},
        HostileData{"MoreBytesThanCounted", {"CSDATA 2 YWJjZGVm"}, CS_E_BAD_FRAMING},
        HostileData{"NotBase64", {"CSDATA 3 @@@@"}, CS_E_BAD_FRAMING},
        HostileData{"Base64CutShort", {"CSDATA 3 YWJ"}, CS_E_BAD_FRAMING},
        HostileData{"PaddingInsideABlock", {"CSDATA 6 YQ==", "CSMORE YmJi"}, CS_E_BAD_FRAMING},
        HostileData{"MoreWithoutAStart", {"CSMORE YWJj"}, CS_E_BAD_FRAMING},
        HostileData{"ANewBlockBeforeTheLastEnded", {"CSDATA 10 YWJj"}, CS_E_BAD_FRAMING}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParlixFaults, SendingChecksItsArgumentsInASession) {
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    Answer(*peer, "bob", 77);
    peer->Send(DataLine("bob", kChannel, "known"));
    // Once this block is posted under 77, the client has linked that id to bob, and the sends by
    // id below can reach him.
    ASSERT_NE(plx_.WaitForData(77, "known"), nullptr);

    const std::string tooLong(CHATSOCK_MAX_DATA + 1, 'x');
    const uint32_t bob = 77;
    EXPECT_EQ(plx_.ChanSendData(tooLong.data(), uint32_t(tooLong.size()), 0), CS_E_DATA_TOO_LONG);
    EXPECT_EQ(plx_.UserSendData(1, &bob, tooLong.data(), uint32_t(tooLong.size()), 0), CS_E_DATA_TOO_LONG);
    // A null list of ids is an error when it should hold one, but with a count of 0, as on the
    // next line, it is accepted and nothing is sent.
    EXPECT_EQ(plx_.UserSendData(1, nullptr, "x", 1, 0), PLX_E_NULL_POINTER);
    EXPECT_EQ(plx_.UserSendData(0, nullptr, "x", 1, 0), PLX_OK);
    EXPECT_EQ(plx_.ChanSendData(nullptr, 5, 0), CS_E_NO_DATA);

    // What does go out: one line per piece, each within IRC's 512 bytes
    // even with the longest prefix the server may put in front.
    const std::string full(CHATSOCK_MAX_DATA, 'y');
    ASSERT_EQ(plx_.UserSendData(1, &bob, full.data(), uint32_t(full.size()), 0), PLX_OK);
    const std::string firstHead =
        "PRIVMSG bob :\x01"
        "CSDATA 8192 ";
    const std::string moreHead =
        "PRIVMSG bob :\x01"
        "CSMORE ";
    // Adds up to 78 bytes. The checks below allow 510, which is 512 less the CR LF, so a line from
    // the client may have at most 432.
    const size_t relayedPrefix = 1 + 5 + 1 + 6 + 1 + 63 + 1;  // ":alice!~alice@<63-byte host> "
    std::string line = peer->ExpectPrefix(firstHead);
    // The Base64 text lies between the head and the closing \x01, which the last -1 takes off.
    size_t decoded = DecodedSize(line.substr(firstHead.size(), line.size() - firstHead.size() - 1));
    EXPECT_LE(line.size() + relayedPrefix, 510u);
    // The number of pieces is left open: lines are read until their decoded sizes reach the whole
    // block, and the check after the loop finds any excess.
    while (decoded < full.size()) {
        line = peer->ExpectPrefix(moreHead);
        // A missing line comes back as "", and substr with a start past its end would throw, so
        // the test stops here.
        ASSERT_FALSE(line.empty());
        EXPECT_LE(line.size() + relayedPrefix, 510u);
        decoded += DecodedSize(line.substr(moreHead.size(), line.size() - moreHead.size() - 1));
    }
    EXPECT_EQ(decoded, full.size());
}

TEST_F(ParlixFaults, MembersCannotClaimTakenOrEmptyIdsNorStrangersSpeak) {
    auto peer = LogIn("bob carol zed");
    ASSERT_TRUE(peer);
    // bob answers first and so owns 77; carol's claim to the same id and zed's to 0 must both be
    // refused.
    Answer(*peer, "bob", 77);
    Answer(*peer, "carol", 77);  // bob's
    Answer(*peer, "zed", 0);
    peer->Send(DataLine("carol", kChannel, "as if from bob"));
    peer->Send(DataLine("zed", kChannel, "from zed"));
    peer->Send(DataLine("mallory", kChannel, "not a member"));
    peer->Send(From("mallory") +
               "NOTICE alice :\x01"
               "CSPROP 5\x01");
    // Refused members stay in the channel and go on sending: none of it may
    // be held, or it would crowd out the data of members still awaited.
    for (int i = 0; i < 200; ++i) {
        peer->Send(DataLine("carol", kChannel, "c" + std::to_string(i)));
        peer->Send(DataLine("zed", kChannel, "z" + std::to_string(i)));
    }
    peer->Send(From("dave") + "JOIN :" + kChannel);
    // The 400 lines above are more than the 256 that can be held. This one arrives just if none of
    // them took up the room while dave's id was awaited.
    peer->Send(DataLine("dave", kChannel, "early"));
    Answer(*peer, "dave", 88);
    EXPECT_NE(plx_.WaitForData(88, "early"), nullptr);

    peer->Send(From("carol") + "QUIT :bye");
    peer->Send(From("zed") + "QUIT :bye");
    peer->Send(DataLine("bob", kChannel, "end"));
    ASSERT_NE(plx_.WaitForData(77, "end"), nullptr);
    // The two are "early" from dave and "end" from bob; nothing from carol, zed or mallory may be
    // among them.
    EXPECT_EQ(plx_.Count(PLX_KIND_DATA), 2u);
    // carol and zed never got an id with the application, so their leaving is not posted either.
    EXPECT_EQ(plx_.Count(PLX_KIND_MEMBER_LEFT), 0u);

    const uint32_t bob = 77;
    // Id 77 must still lead to bob, not to carol, who claimed it later.
    ASSERT_EQ(plx_.UserSendData(1, &bob, "hi", 2, 0), PLX_OK);
    peer->ExpectPrefix(
        "PRIVMSG bob :\x01"
        "CSDATA 2 ");
}

TEST_F(ParlixFaults, NoOtherMemberCanClaimTheLocalUsersId) {
    // The login is played by hand because LogIn returns alice's answer to her at once, and bob has
    // to get in before that.
    ASSERT_EQ(plx_.Join(server_.Address(), "alice", kChannel), PLX_OK);
    auto peer = server_.Accept();
    ASSERT_TRUE(peer);
    Welcome(*peer, "alice");
    AcceptJoin(*peer, "alice", kChannel, "bob carol");
    // bob answers with alice's id before her own answer comes back to her.
    const std::string question = peer->ExpectPrefix(
        "PRIVMSG alice :\x01"
        "CSPROP\x01");
    peer->Send(From("alice") + question);
    const std::string answer = peer->ExpectPrefix(
        "NOTICE alice :\x01"
        "CSPROP ");
    // Cuts out the digits: 7 characters for "CSPROP " and 1 for the closing \x01 make the 8 taken
    // from the length.
    const std::string id = answer.substr(answer.find("CSPROP ") + 7, answer.size() - answer.find("CSPROP ") - 8);
    peer->ExpectPrefix(
        "PRIVMSG bob :\x01"
        "CSPROP\x01");
    peer->Send(From("bob") +
               "NOTICE alice :\x01"
               "CSPROP " +
               id + "\x01");
    peer->Send(DataLine("bob", kChannel, "as if from alice"));
    // Now alice's own answer comes back and completes her login, after bob has claimed the id and
    // sent data under it.
    peer->Send(From("alice") + answer);

    const ChatMessageBlock* login = plx_.WaitFor(PLX_KIND_LOGGED_IN);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(std::to_string(login->userId), id);
    Answer(*peer, "carol", 5);
    // carol's block is the one that may be posted; when it arrives, bob's has been dealt with and
    // the count is final.
    peer->Send(DataLine("carol", kChannel, "sync"));
    ASSERT_NE(plx_.WaitForData(5, "sync"), nullptr);
    EXPECT_EQ(plx_.Count(PLX_KIND_DATA), 1u) << "nothing is posted under alice's id";
}

TEST_F(ParlixFaults, TheLocalUserKeepsItsIdentityWhenTheServerRenamesIt) {
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    Answer(*peer, "bob", 77);
    peer->Send(DataLine("bob", kChannel, "before"));
    // LogIn has already waited for this event; WaitFor finds it again, and it gives the id under
    // which alice must stay known.
    const ChatMessageBlock* login = plx_.WaitFor(PLX_KIND_LOGGED_IN);
    ASSERT_NE(login, nullptr);
    const uint32_t own = login->userId;

    peer->Send(From("alice") + "NICK :alice_");
    // Addressed to the new nickname, so it is posted only if the client has taken the new name as
    // its own.
    peer->Send(DataLine("bob", "alice_", "after"));
    ASSERT_NE(plx_.WaitForData(77, "after"), nullptr);
    // The rename must look neither like a member leaving nor like a second login.
    EXPECT_EQ(plx_.Count(PLX_KIND_MEMBER_LEFT), 0u);
    EXPECT_EQ(plx_.Count(PLX_KIND_LOGGED_IN), 1u);

    // Still listed under its id, and reached under its new name.
    ASSERT_EQ(plx_.UserSendData(1, &own, "me", 2, 0), PLX_OK);
    peer->ExpectPrefix(
        "PRIVMSG alice_ :\x01"
        "CSDATA 2 ");
    peer->Send(From("bob") + "PART " + kChannel);
    const ChatMessageBlock* left = plx_.WaitFor(PLX_KIND_MEMBER_LEFT);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->value, 77u);
}

// The login completes as the application disconnects: the receiving thread
// reads the channel name then (seen by ThreadSanitizer).
TEST_F(ParlixFaults, ADisconnectAsTheLoginCompletes) {
    ASSERT_EQ(plx_.Join(server_.Address(), "alice", kChannel), PLX_OK);
    auto peer = server_.Accept();
    ASSERT_TRUE(peer);
    Welcome(*peer, "alice");
    // The JOIN is waited for but not read, and Disconnect follows right after it, so that the two
    // threads meet without the test putting them in order.
    ASSERT_TRUE(peer->WaitReadable()) << "the JOIN comes";
    EXPECT_EQ(plx_.Disconnect(), PLX_OK);
    EXPECT_TRUE(peer->WaitClosed());
}

// Tells apart a server that hangs up without a word from one that says ERROR first.
struct ServerEnd {
    const char* name;
    bool sendError;
    int32_t code;
};

void PrintTo(const ServerEnd& c, std::ostream* os) { *os << c.name; }

class ParlixServerEnds : public ParlixFaults, public ::testing::WithParamInterface<ServerEnd> {};

TEST_P(ParlixServerEnds, IsPostedOnce) {
    auto peer = LogIn();
    ASSERT_TRUE(peer);
    // The ERROR line goes ahead of the hang-up, so the client reads it first and must post that
    // reason instead of a lost connection.
    if (GetParam().sendError) peer->Send("ERROR :Closing connection");
    peer->Close();
    const ChatMessageBlock* error = WaitError();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(int32_t(error->value), GetParam().code);
    // Disconnecting from a connection that has already ended succeeds and must not post a second
    // error.
    EXPECT_EQ(plx_.Disconnect(), PLX_OK);
    EXPECT_EQ(plx_.Count(PLX_KIND_ERROR), 1u);
}

INSTANTIATE_TEST_SUITE_P(Table, ParlixServerEnds,
                         ::testing::Values(ServerEnd{"ConnectionLost", false, CS_E_CONNECTION_LOST},
                                           ServerEnd{"ServerSaidError", true, CS_E_SERVER_DROPPED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParlixFaults, ErrorsFromAMemberAreRateLimitedAndNamedAndStrangersPostNone) {
    auto peer = LogIn("bob carol");
    ASSERT_TRUE(peer);
    Answer(*peer, "bob", 77);       // carol never answers: she has no id
    for (int i = 0; i < 10; ++i) {  // each a block with more bytes than it counts
        // "YWJjZGVm" decodes to six bytes against a count of 2, so each of these lines is a
        // framing error in itself.
        peer->Send(From("bob") + "PRIVMSG " + kChannel + " :\x01" + "CSDATA 2 YWJjZGVm\x01");
        peer->Send(From("carol") + "PRIVMSG " + kChannel + " :\x01" + "CSDATA 2 YWJjZGVm\x01");
    }
    peer->Send(DataLine("bob", kChannel, "after"));
    ASSERT_NE(plx_.WaitForData(77, "after"), nullptr);
    const auto errors = plx_.Blocks(PLX_KIND_ERROR);
    // Ten bad blocks from bob give three events; carol's ten give none, because there is no id to
    // post them under.
    EXPECT_EQ(errors.size(), 3u) << "a few, then no more for a while";
    for (const ChatMessageBlock* error : errors) {
        EXPECT_EQ(error->userId, 77u);
        EXPECT_EQ(int32_t(error->value), CS_E_BAD_FRAMING);
    }
}

TEST_F(ParlixFaults, AServerThatNeverLetsUsInEndsWithAConnectFailure) {
    ScopedEnv timeouts("CHATSOCK_TIMEOUTS", "60,30,1,30");
    ASSERT_EQ(plx_.Join(server_.Address(), "alice", kChannel), PLX_OK);
    // The server takes the connection but never sends the welcome, so Join has succeeded and the
    // failure must come later as a posted event.
    auto peer = server_.Accept();
    ASSERT_TRUE(peer);
    peer->ExpectPrefix("NICK alice");
    const ChatMessageBlock* error = plx_.WaitForError(CS_E_CANT_CONNECT);
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(plx_.GetErrorString(int32_t(error->value)), "can't connect..server down?");
    EXPECT_TRUE(peer->WaitClosed());
    EXPECT_EQ(plx_.ChanSendData("x", 1, 0), PLX_E_NO_CHANNEL);
    EXPECT_EQ(plx_.Disconnect(), PLX_OK);
    EXPECT_EQ(plx_.Count(PLX_KIND_ERROR), 1u) << "no connection-lost besides";
}

TEST_F(ParlixFaults, NothingIsPostedOnceTheApplicationDisconnects) {
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    Answer(*peer, "bob", 77);
    peer->Send(DataLine("bob", kChannel, "hi"));
    // This block is the last thing sent before the count is taken, so no event is still on its way
    // then.
    ASSERT_NE(plx_.WaitForData(77, "hi"), nullptr);
    // The server answers the leave with an error and hangs up, as some do.
    std::thread server([&] {
        peer->ExpectPrefix("PART " + kChannel);
        peer->Send("ERROR :Closing link");
        peer->Send(DataLine("bob", kChannel, "late"));
        peer->Close();
    });
    // Disconnect runs on this thread while the other plays the server's answers to it. The count
    // is compared after join, when the server has said everything, and the peer must not be used
    // here before that.
    const size_t before = plx_.All().size();
    EXPECT_EQ(plx_.Disconnect(), PLX_OK);
    server.join();
    EXPECT_EQ(plx_.All().size(), before);
}

TEST_F(ParlixFaults, AFullSendQueueRefusesAtOnceAndAnOwnDisconnectDropsItQuietly) {
    ScopedEnv slow("CHATSOCK_PACING", "0.01,6,100000,100000");  // the login's lines, then hardly any
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    Answer(*peer, "bob", 77);
    peer->Send(DataLine("bob", kChannel, "hi"));
    ASSERT_NE(plx_.WaitForData(77, "hi"), nullptr);

    const std::string big(CHATSOCK_MAX_DATA, 'b');
    int32_t result = PLX_OK;
    int accepted = 0;
    // The cap of 20 ends the loop if the queue never refuses; the check for CS_E_FLOODING then
    // fails instead of the test running on.
    while (result == PLX_OK && accepted < 20) {
        result = plx_.ChanSendData(big.data(), uint32_t(big.size()), 0);
        accepted += result == PLX_OK;
    }
    EXPECT_EQ(result, CS_E_FLOODING);
    EXPECT_GE(accepted, 4) << "a few maximal blocks wait";
    const uint32_t bob = 77;
    EXPECT_EQ(plx_.UserSendData(1, &bob, big.data(), uint32_t(big.size()), 0), CS_E_FLOODING);
    // The queue is bounded by size rather than closed by a refusal, so a small block can go in
    // after a maximal one was turned away.
    EXPECT_EQ(plx_.ChanSendData("small", 5, 0), PLX_OK) << "a block that fits still goes in";

    EXPECT_EQ(plx_.Disconnect(), PLX_OK);
    // Blocks dropped by the application's own disconnect post no error, unlike those lost when the
    // server ends the session in ParlixPutOut.
    EXPECT_EQ(plx_.Count(PLX_KIND_ERROR), 0u);
}

TEST_F(ParlixFaults, OurPingKeepsAQuietServerAndSilenceEndsIt) {
    // Each PONG may come seconds late on a loaded machine; silence still
    // ends the connection within one idle time and answer time.
    ScopedEnv timeouts("CHATSOCK_TIMEOUTS", "0.3,5,30,30");
    auto peer = LogIn();
    ASSERT_TRUE(peer);
    for (int i = 0; i < 4; ++i) {  // a quiet server that answers each PING
        // Each PING used up here is a new one, so four rounds show that the connection outlived
        // several quiet spells. The PONG carries back what followed the PING.
        const std::string ping = peer->ExpectPrefix("PING ");
        ASSERT_FALSE(ping.empty());
        peer->Send(":fault.test PONG fault.test :" + ping.substr(ping.find(' ') + 1));
    }
    EXPECT_EQ(plx_.Count(PLX_KIND_ERROR), 0u);
    // Then it answers no more.
    EXPECT_NE(plx_.WaitForError(CS_E_CONNECTION_LOST), nullptr);
    EXPECT_TRUE(peer->WaitClosed());
}

TEST_F(ParlixFaults, ALineThatCannotLeaveClosesTheConnection) {
    ScopedEnv timeouts("CHATSOCK_TIMEOUTS", "60,30,30,1");
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    Answer(*peer, "bob", 77);
    peer->Send(DataLine("bob", kChannel, "hi"));
    ASSERT_NE(plx_.WaitForData(77, "hi"), nullptr);
    // The server reads nothing more: once the buffers between are full, a
    // line stops half-way and the connection ends.
    const std::string big(CHATSOCK_MAX_DATA, 'z');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int32_t result = PLX_OK;
    // Sends until the result is neither success nor a full queue. If the deadline passes first,
    // result is still one of those two and the check below fails.
    while (std::chrono::steady_clock::now() < deadline) {
        result = plx_.ChanSendData(big.data(), uint32_t(big.size()), 0);
        // The queue is full for the moment; the pause lets the sending side work instead of
        // spinning here.
        if (result == CS_E_FLOODING) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (result != PLX_OK && result != CS_E_FLOODING) break;
    }
    // Which of the two comes depends on how far the client has got in closing when the call is
    // made.
    EXPECT_TRUE(result == CS_E_OFFLINE || result == CS_E_NOT_ON_CHANNEL) << plx_.GetErrorString(result);
    EXPECT_NE(plx_.WaitForError(CS_E_CONNECTION_LOST), nullptr);
    EXPECT_NE(plx_.WaitForError(CS_E_SEND), nullptr) << "the block cut short, at least, is reported";
}

// One way in which the server ends alice's stay, either in the channel alone or with the whole
// connection.
struct PutOut {
    const char* name;
    const char* line;  // what the server says; null: it just hangs up
    int32_t code;      // the event the application gets for it
};

void PrintTo(const PutOut& c, std::ostream* os) { *os << c.name; }

class ParlixPutOut : public ParlixFaults, public ::testing::WithParamInterface<PutOut> {};

TEST_P(ParlixPutOut, ReportsItAndEveryBlockStillWaiting) {
    ScopedEnv slow("CHATSOCK_PACING", "0.01,6,100000,100000");  // the login's lines, then hardly any
    auto peer = LogIn("bob");
    ASSERT_TRUE(peer);
    Answer(*peer, "bob", 77);
    peer->Send(DataLine("bob", kChannel, "hi"));
    ASSERT_NE(plx_.WaitForData(77, "hi"), nullptr);

    const uint32_t bob = 77;
    // The pacing leaves these three blocks in the queue, two to the channel and one to bob, so
    // they are still waiting when the server puts alice out.
    ASSERT_EQ(plx_.ChanSendData("one", 3, 0), PLX_OK);
    ASSERT_EQ(plx_.UserSendData(1, &bob, "two", 3, 0), PLX_OK);
    ASSERT_EQ(plx_.ChanSendData("three", 5, 0), PLX_OK);
    if (GetParam().line != nullptr) peer->Send(GetParam().line);
    // In the two cancel cases the connection stays open, so their code can come from the server's
    // line alone.
    if (GetParam().code != CS_E_CHANNEL_CANCEL) peer->Close();

    EXPECT_NE(plx_.WaitForError(GetParam().code), nullptr);
    // The index counts from 0, so 2 waits for the third of these errors.
    EXPECT_NE(plx_.WaitForError(CS_E_SEND, 2), nullptr) << "one event for each of the three blocks";
    EXPECT_EQ(plx_.ChanSendData("four", 4, 0), CS_E_NOT_ON_CHANNEL);
    EXPECT_EQ(plx_.Disconnect(), PLX_OK);
    // Counted after Disconnect, so that an event posted twice, or one added by the disconnect
    // itself, would show.
    EXPECT_EQ(plx_.CountErrors(CS_E_SEND), 3u);
    EXPECT_EQ(plx_.CountErrors(GetParam().code), 1u);
}

// A KICK by another member and a PART under alice's own name that she never asked for must give
// the same error. The last two rows end the whole connection, without and with a word before it.
INSTANTIATE_TEST_SUITE_P(
    Table, ParlixPutOut,
    ::testing::Values(PutOut{"Kicked", ":op!~op@127.0.0.1 KICK #c alice :out", CS_E_CHANNEL_CANCEL},
                      PutOut{"PartedByTheServer", ":alice!~alice@127.0.0.1 PART #c", CS_E_CHANNEL_CANCEL},
                      PutOut{"ConnectionLost", nullptr, CS_E_CONNECTION_LOST},
                      PutOut{"ServerSaidError", "ERROR :Closing link", CS_E_SERVER_DROPPED}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
