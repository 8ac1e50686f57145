// The error table, the argument checks of the exports, and the list the
// library keeps its members and queues in.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/chatsock/chatsock.h"
#include "chat/parlix/ptr_chain.h"
#include "irc_servers.h"
#include "parlix_instance.h"
#include "temp_dir.h"

namespace {

// Checks three parts of the library that need no chat server. The error texts are compared row by
// row with a table written out here, and codes between and around its ranges must give the
// fallback text. The argument checks run as a table of calls, each on a new instance with no
// session, and the returned code shows which check stopped the call. The pointer list is driven
// directly, without an instance, to pin down where its cursor stands after a removal. The tests
// share nothing but constant data.
struct ErrorRow {
    // Codes from 0x80046002 up have the top bit set, so they are negative here. Braces refuse to
    // narrow an unsigned constant to int32_t, hence the cast in each of those rows.
    int32_t code;
    const char* text;
};

// Every code and its text, in table order.
const ErrorRow kErrorRows[] = {
    {int32_t(0x80046002u), "wrong version of chatsock"},
    {int32_t(0x80046003u), "wait error"},
    {int32_t(0x80046004u), "event error"},
    {int32_t(0x80046005u), "string too long"},
    {int32_t(0x80046006u), "dll in process of exiting"},
    {int32_t(0x80046007u), "ANSI used instead of Unicode!"},
    {int32_t(0x80046008u), "Unicode used instead of Ansi!"},
    {int32_t(0x80046009u), "data size exceeds max buffer bounds"},
    {int32_t(0x8004600Au), "illegal chars in string"},
    {int32_t(0x8004600Bu), "first char error in IRC"},
    {int32_t(0x8004600Cu), "inserted element is already in list"},
    {int32_t(0x8004600Du), "element not found"},
    {int32_t(0x8004600Eu), "no msgs in wait q."},
    {int32_t(0x8004600Fu), "online operation attempted on an off-line socket"},
    {int32_t(0x80046010u), "could not load WinSock.dll"},
    {int32_t(0x80046011u), "server not found by DNS"},
    {int32_t(0x80046012u), "WinSock failure"},
    {int32_t(0x80046013u), "can't connect..server down?"},
    {int32_t(0x80046014u), "trouble sending buffer.. usually a WinSock problem"},
    {int32_t(0x80046015u), "generic timeout"},
    {int32_t(0x80046016u), "no data"},
    {int32_t(0x80046017u), "generic WinSock error"},
    {int32_t(0x80046018u), "operation attempted on bad ICSSocket"},
    {int32_t(0x80046019u), "connection lost"},
    {int32_t(0x8004601Au), "somebody closed the socket"},
    {int32_t(0x8004601Bu), "network down"},
    {int32_t(0x8004601Cu), "the host server dropped your connection"},
    {int32_t(0x8004601Du), "chat operation attempted without logging into server"},
    {int32_t(0x8004601Eu), "server does not know you"},
    {int32_t(0x8004601Fu), "somebody else is already using this alias"},
    {int32_t(0x80046020u), "server does not like authenticating you"},
    {int32_t(0x80046021u), "channel cancel"},
    {int32_t(0x80046022u), "channel create failed"},
    {int32_t(0x80046023u), "channel join failed"},
    {int32_t(0x80046024u), "cancel failed"},
    {int32_t(0x80046025u), "channel already exists"},
    {int32_t(0x80046026u), "attempt to join a bogus channel"},
    {int32_t(0x80046027u), "can't make unique channel"},
    {int32_t(0x80046028u), "room is full"},
    {int32_t(0x80046029u), "you are joining a channel you are already on"},
    {int32_t(0x8004602Au), "error closing a channel"},
    {int32_t(0x8004602Bu), "operation attempted on a channel you are not on"},
    {int32_t(0x8004602Cu), "server has a limit on # of channels"},
    {int32_t(0x8004602Du), "you were not invited to this channel"},
    {int32_t(0x8004602Eu), "bad password on the channel"},
    {int32_t(0x8004602Fu), "header byte counts are off. Usually a hostile or outdated server"},
    {int32_t(0x80046030u), "general server error"},
    {int32_t(0x80046031u), "server security error"},
    {int32_t(0x80046032u), "error in channel service"},
    {int32_t(0x80046033u), "NOT a MIC function OR if a MIC operation was attempted on an IRC channel etc"},
    {int32_t(0x80046034u), "you need host priviledges for this operation"},
    {int32_t(0x80046035u), "host error"},
    {int32_t(0x80046036u),
     "you tried to set a mode on some other user and this is a mode you can only set on yourself"},
    {int32_t(0x80046037u), "a spectator tried to speak"},
    {int32_t(0x80046038u), "no Unicode allowed on this protocol"},
    {int32_t(0x80046039u), "property mode error"},
    {int32_t(0x8004603Au), "property error"},
    {int32_t(0x8004603Bu), "no more properties"},
    {int32_t(0x8004603Cu), "max properties exceeded"},
    {int32_t(0x8004603Du), "max terms for query exceeded"},
    {int32_t(0x8004603Eu), "not a channel property"},
    {int32_t(0x8004603Fu), "not a member property"},
    {int32_t(0x80046040u), "not a valid operator"},
    {int32_t(0x80046041u), "the server failed to look properties up"},
    {int32_t(0x80046042u), "no matches on query"},
    {int32_t(0x80046043u), "you are banned from server/channel"},
    {int32_t(0x80046044u), "SSPI authentication wasn't available."},
    {int32_t(0x80046045u), "user gave invalid password"},
    {int32_t(0x80046046u), "whispers not allowed"},
    {int32_t(0x80046047u), "bad channel name"},
    {int32_t(0x80046048u), "nickname already in use"},
    {int32_t(0x80046049u), "operation not permitted on non-moderated channel"},
    {int32_t(0x8004604Au), "invalid recipient list"},
    {int32_t(0x8004604Bu), "you sent a msg to somebody who the server does not know"},
    {int32_t(0x8004604Cu), "already logged in"},
    {int32_t(0x8004604Du), "bad channel guid"},
    {int32_t(0x8004604Eu), "bad nick name - illegal chars"},
    {int32_t(0x80046050u), "bad user name - illegal chars"},
    {int32_t(0x80046051u), "server does not allow IRC clients"},
    {int32_t(0x80046052u), "not irc client"},
    {int32_t(0x80046053u), "Tried to log in with unknown (server) security package"},
    {int32_t(0x80046054u), "This server only allows authenticated logins"},
    {int32_t(0x80046055u), "server is full"},
    {int32_t(0x80046056u), "broadcast not available"},
    {int32_t(0x80046057u), "sysop operation attempt by non-sysop"},
    {int32_t(0x80046058u), "away error"},
    {int32_t(0x80046059u), "operation restricted to admins"},
    {int32_t(0x8004605Au), "wrong protocol version"},
    {int32_t(0x8004605Bu), "flooding error"},
    {1, "wrong api version of parlix"},
    {2, "wrong protocol version of parlix"},
    {3, "null pointer passed to function"},
    {4, "failed to create thread"},
    {5, "not in a channel"},
    {6, "memory allocation failed"},
    {7, "get member property, member deleted"},
    {8, "unlisted error"},
};

// The last row, code 8, has the same text that codes without a row must give, so its text alone
// cannot tell a hit from a miss.
TEST(ParlixErrorTable, EveryCodeHasItsTextAndUnlistedCodesFallToTheLastRecord) {
    TempDir dir;
    ParlixInstance plx(dir.Path(), 1);
    // Pins the size, because a row deleted by mistake would otherwise just go untested: 77 codes
    // from 0x80046002 to 0x8004604E, 12 from 0x80046050 to 0x8004605B, and 1 to 8 make 97.
    ASSERT_EQ(std::size(kErrorRows), 97u);
    for (const ErrorRow& row : kErrorRows) {
        EXPECT_STREQ(plx.GetErrorString(row.code), row.text) << std::hex << row.code;
    }
    // These are the neighbours of the listed ranges: the gap at 0x8004604F, one below and one
    // above the large codes, then 0 and 9 around the small ones, and -1. The casts give the list a
    // single element type, which its deduction needs.
    for (int32_t unlisted : {int32_t(0x8004604Fu), int32_t(0x80046001u), int32_t(0x8004605Cu), 0, 9, -1}) {
        EXPECT_STREQ(plx.GetErrorString(unlisted), "unlisted error") << std::hex << unlisted;
    }
}

// The pair accepted for both the API and the protocol version.
const uint8_t kOne[2] = {0, 1};
const uint8_t kTwo[2] = {0, 2};
// Holds the bytes of kOne in reverse, so a check that ignored their order would let it pass.
const uint8_t kSwapped[2] = {1, 0};

struct ArgumentCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    // Runs against a library with no session, given a server address where
    // nothing listens: reaching the server would give "can't connect".
    std::function<int32_t(ParlixInstance&, const std::string& server)> call;
    // The exact return value, so a call stopped by a different check than the intended one fails
    // the test too.
    int32_t expected;
};

// Keeps the user names and message number fixed, so that a row differs only in what it tests. Null
// versions and a null channel are passed on as they are.
int32_t ConnectWith(ParlixInstance& p, const std::string& server, const uint8_t* api, const uint8_t* protocol,
                    const char* channel, bool withTarget = true) {
    return p.Connect(api, protocol, server.c_str(), "alice", "alice", channel, withTarget ? p.Target() : nullptr,
                     ParlixInstance::kMessage);
}

// The two names lie on either side of the length limit, with the # counted: 1 + 61 = 62 characters
// are accepted, 1 + 62 = 63 are too long.
const std::string kChannel62 = "#" + std::string(61, 'c');
const std::string kChannel63 = "#" + std::string(62, 'c');

// Apart from the row on check order, a Connect row spoils one argument and leaves the others good,
// so its code can come only from that argument. The row with 62 characters is the counterpart: it
// passes the argument checks and fails at the connection.
const ArgumentCase kArgumentCases[] = {
    {"ApiVersion02", [](auto& p, auto& s) { return ConnectWith(p, s, kTwo, kOne, "#c"); }, PLX_E_API_VERSION},
    {"ApiVersionSwapped", [](auto& p, auto& s) { return ConnectWith(p, s, kSwapped, kOne, "#c"); }, PLX_E_API_VERSION},
    {"ApiVersionNull", [](auto& p, auto& s) { return ConnectWith(p, s, nullptr, kOne, "#c"); }, PLX_E_API_VERSION},
    {"ProtocolVersionNull", [](auto& p, auto& s) { return ConnectWith(p, s, kOne, nullptr, "#c"); },
     PLX_E_PROTOCOL_VERSION},
    {"ProtocolVersion02", [](auto& p, auto& s) { return ConnectWith(p, s, kOne, kTwo, "#c"); }, PLX_E_PROTOCOL_VERSION},
    {"NoChannel", [](auto& p, auto& s) { return ConnectWith(p, s, kOne, kOne, nullptr); }, PLX_E_NULL_POINTER},
    {"NoChannelComesBeforeVersions", [](auto& p, auto& s) { return ConnectWith(p, s, nullptr, nullptr, nullptr); },
     PLX_E_NULL_POINTER},
    {"ChannelOf63Characters", [](auto& p, auto& s) { return ConnectWith(p, s, kOne, kOne, kChannel63.c_str()); },
     CS_E_STRING_TOO_LONG},
    {"ChannelOf62CharactersGoesOnToTheServer",
     [](auto& p, auto& s) { return ConnectWith(p, s, kOne, kOne, kChannel62.c_str()); }, CS_E_CANT_CONNECT},
    {"NoPostTarget", [](auto& p, auto& s) { return ConnectWith(p, s, kOne, kOne, "#c", false); }, PLX_E_NULL_POINTER},
    {"EmptyServerName", [](auto& p, auto&) { return ConnectWith(p, "", kOne, kOne, "#c"); }, CS_E_NO_HOST},
    {"ChanSendWithoutChannel", [](auto& p, auto&) { return p.ChanSendData("x", 1, 0); }, PLX_E_NO_CHANNEL},
    {"UserSendWithoutChannel",
     [](auto& p, auto&) {
         // The call takes a pointer to a list of ids, so the single id needs a variable that lives
         // until the call returns.
         const uint32_t id = 1;
         return p.UserSendData(1, &id, "x", 1, 0);
     },
     PLX_E_NO_CHANNEL},
    {"UserSendCountZeroWithoutChannel", [](auto& p, auto&) { return p.UserSendData(0, nullptr, "x", 1, 0); },
     PLX_E_NO_CHANNEL},
    {"DisconnectWithoutSession", [](auto& p, auto&) { return p.Disconnect(); }, PLX_OK},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ArgumentCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }

class ParlixArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ParlixArguments, AreCheckedBeforeAnythingHappens) {
    // Declared before the instance that uses its path, so it is destroyed after it.
    TempDir dir;
    ParlixInstance plx(dir.Path(), 1);
    const std::string server = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    // Kept in a variable because the failure message needs it again, and a second call would run
    // the operation twice.
    const int32_t result = GetParam().call(plx, server);
    EXPECT_EQ(result, GetParam().expected) << std::hex << result << " " << plx.GetErrorString(result);
    // The counts are unsigned, so a sum of zero means neither kind was posted. This holds also for
    // the row that gets as far as trying to connect.
    EXPECT_EQ(plx.Count(PLX_KIND_ERROR) + plx.Count(PLX_KIND_LOGGED_IN), 0u) << "nothing is posted";
}

// Gives each row a test of its own, such as
// Table/ParlixArguments.AreCheckedBeforeAnythingHappens/NoChannel, which can be run alone by that
// name.
INSTANTIATE_TEST_SUITE_P(Table, ParlixArguments, ::testing::ValuesIn(kArgumentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The list holds pointers to the test's own array, so removing an entry must leave the integer
// itself alone.
TEST(PtrChain, AWalkThatRemovesEntriesVisitsEveryEntry) {
    int items[6] = {0, 1, 2, 3, 4, 5};
    PtrChain chain;
    chain.Clear();
    for (int& i : items) ASSERT_TRUE(chain.Append(&i));
    std::vector<int> visited;
    // The loop header has no step because the body moves the cursor, in one of two ways.
    for (void* it = chain.First(); it != nullptr;) {
        const int value = *static_cast<int*>(it);
        visited.push_back(value);
        // RemoveAtCursor already returns the entry after the removed one, so calling Next as well
        // would skip an entry. Removing 0 gives 1, Next gives 2, removing 2 gives 3, Next gives 4,
        // removing 4 gives 5, and removing 5 gives null, which ends the walk.
        it = value % 2 == 0 || value == 5 ? chain.RemoveAtCursor() : chain.Next();  // the tail goes too
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    std::vector<int> left;
    // First puts the cursor back at the head, so this second walk does not depend on where the
    // removals left it.
    for (void* it = chain.First(); it != nullptr; it = chain.Next()) left.push_back(*static_cast<int*>(it));
    EXPECT_EQ(left, (std::vector<int>{1, 3}));
    EXPECT_EQ(chain.Count(), 2u);
    chain.FreeAll();
}

TEST(PtrChain, RemovingTheTailStepsTheCursorBackAndPopTakesTheHead) {
    int a = 1, b = 2, c = 3;
    PtrChain chain;
    chain.Clear();
    chain.Append(&a);
    chain.Append(&b);
    chain.Append(&c);
    // Find also moves the cursor to the entry it finds, which the removal below relies on; a miss
    // therefore stops the test here.
    ASSERT_NE(chain.Find(&c), nullptr);
    EXPECT_EQ(chain.RemoveAtCursor(), nullptr) << "nothing follows the tail";
    EXPECT_EQ(chain.Next(), nullptr) << "the cursor is on b, the new tail";
    // Remove looks for the pointer itself and reports whether it was there, so a second try with
    // the same pointer returns false and leaves b in place.
    EXPECT_TRUE(chain.Remove(&a));
    EXPECT_FALSE(chain.Remove(&a));
    EXPECT_EQ(chain.PopHead(), &b);
    // Popping an empty list gives null and is no error.
    EXPECT_EQ(chain.PopHead(), nullptr);
    EXPECT_EQ(chain.First(), nullptr);
    // The list has been emptied by PopHead, so this entry must become its head again and not be
    // linked behind one that is gone.
    EXPECT_TRUE(chain.Append(&c)) << "an emptied list takes entries again";
    EXPECT_EQ(chain.First(), &c);
    chain.FreeAll();
}

}  // namespace
