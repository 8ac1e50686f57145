// Parlix clients in one channel of a real IRC server (ngircd, with its stock
// flood settings), plus hand-driven IRC clients where a member must
// misbehave on cue. The largest blocks are in parlix_servers_test.cpp.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "chat/chatsock/chatsock.h"
#include "irc_peer.h"
#include "irc_servers.h"
#include "parlix_instance.h"
#include "temp_dir.h"

// POSIX leaves this declaration to the program. It hands the test's own environment to the spawned
// example.
extern char** environ;

namespace {

// Binary data with zero bytes in it.
std::string Binary(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    // Bytes 0, 7, 14 and so on are zero, so code that stops at a zero byte loses data at once. The
    // generator's sequence is fixed by the seed, which makes a failure repeatable.
    for (size_t i = 0; i < size; ++i) data[i] = i % 7 == 0 ? '\0' : char(random());
    return data;
}

// Every test gets a new folder and a new server. The clients are locals of the test body, so they
// are gone before the server is.
class ParlixOnNgircd : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a server
    // that did not start.
    void SetUp() override { ASSERT_TRUE(server_.Running()) << "ngircd did not start"; }

    std::unique_ptr<ParlixInstance> Client(int number) { return std::make_unique<ParlixInstance>(dir_.Path(), number); }
    std::string Address() const { return server_.Address(); }

    // Each client greets the channel and waits for every other's greeting:
    // afterwards each knows every other member's user id.
    static void Greet(const std::vector<ParlixInstance*>& clients, const std::vector<uint32_t>& ids) {
        // All greetings go out before the first wait. ids[i] must belong to clients[i]. A client
        // gets no copy of its own channel data, hence the skip when i equals j. A failed ASSERT
        // returns from Greet only, and the calling test goes on.
        for (size_t i = 0; i < clients.size(); ++i) {
            ASSERT_EQ(clients[i]->ChanSendData("hello", 5, 0), PLX_OK);
        }
        for (size_t i = 0; i < clients.size(); ++i) {
            for (size_t j = 0; j < clients.size(); ++j) {
                if (i == j) continue;
                ASSERT_NE(clients[i]->WaitForData(ids[j], "hello"), nullptr) << i << " from " << j;
            }
        }
    }

    // A plain IRC client of the server, registered and in channel.
    std::unique_ptr<IrcPeer> RawMember(const std::string& nick, const std::string& channel) {
        auto peer = IrcPeer::Connect(server_.Port());
        if (!peer) return nullptr;
        peer->Send("NICK " + nick);
        peer->Send("USER " + nick + " 0 * :" + nick);
        // Numeric 001 confirms the registration, which has to precede JOIN. Numeric 366 ends the
        // channel's name list, so once it is read the peer is a member and hears what is sent
        // there. The result is null if the connection fails.
        peer->ExpectContaining(" 001 " + nick + " ");
        peer->Send("JOIN " + channel);
        peer->ExpectContaining(" 366 " + nick + " " + channel + " ");
        return peer;
    }

    // Builds the line by which a raw peer sends data as a Parlix client would. The number is the
    // size before encoding: "whispered" gives 9, followed by 12 base64 characters. The literal is
    // split after \x01 because the C of CSDATA is a hex digit and would otherwise join the escape.
    static std::string SentData(const std::string& target, const std::string& data) {
        return "PRIVMSG " + target +
               " :\x01"
               "CSDATA " +
               std::to_string(data.size()) + " " + Base64(data) + "\x01";
    }

    TempDir dir_;
    IrcServer server_{IrcServer::Kind::kNgircd, dir_.Path()};
};

// The waits have already matched sender and bytes, so this adds the other header fields and the
// end of the data. A null block ends this function only, not the test that called it.
void ExpectWholeData(const ChatMessageBlock* block, uint32_t from, const std::string& data) {
    ASSERT_NE(block, nullptr) << data.size() << " bytes from " << from << " did not arrive whole";
    EXPECT_EQ(block->kind, PLX_KIND_DATA);
    EXPECT_EQ(block->userId, from);
    EXPECT_EQ(block->isError, 0);
    EXPECT_EQ(block->value, 0u);
    EXPECT_EQ(block->length, data.size());
    // This byte lies just past length, so it is not part of what Data returns.
    EXPECT_EQ(PlxBlockData(block)[data.size()], 0) << "a zero byte follows the data";
}

TEST_F(ParlixOnNgircd, EachLoginPostsOneBlockAndChannelDataArrivesWhole) {
    auto a = Client(1), b = Client(2), c = Client(3);
    const uint32_t ida = a->JoinAndWait(Address(), "alice", "#data");
    const uint32_t idb = b->JoinAndWait(Address(), "bob", "#data");
    const uint32_t idc = c->JoinAndWait(Address(), "carol", "#data");
    ASSERT_TRUE(ida && idb && idc);
    EXPECT_TRUE(ida != idb && idb != idc && ida != idc);
    Greet({a.get(), b.get(), c.get()}, {ida, idb, idc});

    // In base64, 200 bytes become 268 characters and fit the 512 bytes of an IRC line, while 1000
    // bytes become 1336 and do not.
    const size_t kOneLine = 200;  // fits one IRC line
    const size_t kSplit = 1000;   // needs several
    // The empty string and the single zero byte are the edge cases: each must still arrive as a
    // block, with length 0 and 1.
    for (const std::string& data : {std::string(), std::string(1, '\0'), Binary(kOneLine, 1), Binary(kSplit, 2)}) {
        ASSERT_EQ(a->ChanSendData(data.data(), uint32_t(data.size()), 0), PLX_OK) << data.size();
        ExpectWholeData(b->WaitForData(ida, data), ida, data);
        ExpectWholeData(c->WaitForData(ida, data), ida, data);
    }

    for (ParlixInstance* p : {a.get(), b.get(), c.get()}) {
        const auto logins = p->Blocks(PLX_KIND_LOGGED_IN);
        ASSERT_EQ(logins.size(), 1u);
        EXPECT_EQ(logins[0]->reserved, 0);
        EXPECT_EQ(logins[0]->isError, 0);
        EXPECT_EQ(logins[0]->value, 0u);
        EXPECT_EQ(logins[0]->length, 0u);
        EXPECT_EQ(p->Count(PLX_KIND_ERROR), 0u);
        EXPECT_EQ(p->wrongMessages, 0);
    }
    EXPECT_EQ(a->Blocks(PLX_KIND_LOGGED_IN)[0]->userId, ida);
    // The greetings of bob and carol are among these blocks, so the loop has something to check.
    for (const ChatMessageBlock* block : a->Blocks(PLX_KIND_DATA)) {
        EXPECT_NE(block->userId, ida) << "the sender gets no copy of its channel data";
    }
}

TEST_F(ParlixOnNgircd, DataToChosenMembersReachesThoseAlone) {
    auto a = Client(1), b = Client(2), c = Client(3);
    const uint32_t ida = a->JoinAndWait(Address(), "alice", "#some");
    const uint32_t idb = b->JoinAndWait(Address(), "bob", "#some");
    const uint32_t idc = c->JoinAndWait(Address(), "carol", "#some");
    Greet({a.get(), b.get(), c.get()}, {ida, idb, idc});

    EXPECT_EQ(a->UserSendData(1, &idb, "for bob", 7, 0), PLX_OK);
    const std::string big = Binary(1000, 4);
    const uint32_t both[2] = {idb, idc};
    EXPECT_EQ(a->UserSendData(2, both, big.data(), uint32_t(big.size()), 0), PLX_OK);
    // Mixes the three ids into a number that is very unlikely to equal one of them.
    const uint32_t stranger = ida ^ idb ^ idc ^ 0x5A5A5A5Au;
    EXPECT_EQ(a->UserSendData(1, &stranger, "nobody", 6, 0), PLX_OK) << "an unknown id sends nothing";
    EXPECT_EQ(a->UserSendData(0, nullptr, "nobody", 6, 0), PLX_OK);
    // Unlike channel data, data addressed to the sender's own id does come back as a block.
    EXPECT_EQ(a->UserSendData(1, &ida, "to myself", 9, 0), PLX_OK);
    EXPECT_EQ(a->UserSendData(1, &idc, "last", 4, 0), PLX_OK);

    ExpectWholeData(b->WaitForData(ida, "for bob"), ida, "for bob");
    ExpectWholeData(b->WaitForData(ida, big), ida, big);
    ExpectWholeData(c->WaitForData(ida, big), ida, big);
    ExpectWholeData(a->WaitForData(ida, "to myself"), ida, "to myself");
    // What alice sends to carol arrives in order: before "last", all of it.
    ASSERT_NE(c->WaitForData(ida, "last"), nullptr);
    for (const ChatMessageBlock* block : c->Blocks(PLX_KIND_DATA)) {
        const std::string data = ParlixInstance::Data(block);
        EXPECT_NE(data, "for bob");
        EXPECT_NE(data, "nobody");
    }
}

TEST_F(ParlixOnNgircd, AMemberLeavingGivesOneEventWithItsId) {
    auto a = Client(1), b = Client(2);
    const uint32_t ida = a->JoinAndWait(Address(), "alice", "#door");
    const uint32_t idb = b->JoinAndWait(Address(), "bob", "#door");
    Greet({a.get(), b.get()}, {ida, idb});

    // Ends only the session. The instance keeps its library and its blocks, so b can join again
    // below.
    EXPECT_EQ(b->Disconnect(), PLX_OK);
    const ChatMessageBlock* left = a->WaitFor(PLX_KIND_MEMBER_LEFT);
    ASSERT_NE(left, nullptr);
    // The id of the member who left is in value, while userId stays 0.
    EXPECT_EQ(left->value, idb);
    EXPECT_EQ(left->userId, 0u);
    EXPECT_EQ(left->isError, 0);

    // Back again: a new session, heard under its new id.
    const uint32_t again = b->JoinAndWait(Address(), "bob", "#door");
    ASSERT_EQ(b->ChanSendData("back", 4, 0), PLX_OK);
    EXPECT_NE(a->WaitForData(again, "back"), nullptr);
    // Read after "back" has arrived, so a second event caused by the return and posted before that
    // data would be counted.
    EXPECT_EQ(a->Count(PLX_KIND_MEMBER_LEFT), 1u);
}

TEST_F(ParlixOnNgircd, DataFromAMemberWhoseIdIsLateIsPostedOnceItComes) {
    auto a = Client(1);
    a->JoinAndWait(Address(), "alice", "#late");
    auto bob = RawMember("bob", "#late");
    ASSERT_TRUE(bob);
    // Waiting for the question proves that alice has noticed bob and has no id for him yet. Both
    // data lines below then reach her before the answer does.
    bob->ExpectContaining(
        "PRIVMSG bob :\x01"
        "CSPROP\x01");  // alice asks; bob keeps her waiting
    // The explicit length 10 keeps the zero byte: 5 letters, the zero, 4 letters. Without it the
    // string would end after "early".
    bob->Send(SentData("#late", std::string("early\0news", 10)));
    bob->Send(SentData("alice", "whispered"));
    bob->Send(
        "NOTICE alice :\x01"
        "CSPROP 4242\x01");

    // One line came through the channel and one privately. Both must have been held and then
    // posted under the id from the answer.
    ExpectWholeData(a->WaitForData(4242, std::string("early\0news", 10)), 4242, std::string("early\0news", 10));
    ExpectWholeData(a->WaitForData(4242, "whispered"), 4242, "whispered");
    for (const ChatMessageBlock* block : a->Blocks(PLX_KIND_DATA)) EXPECT_EQ(block->userId, 4242u);
}

TEST_F(ParlixOnNgircd, DisconnectEndsTheThreadsAndFreesEveryBlock) {
    // Taken before the client exists, so that the count after Disconnect can be compared with a
    // process without its threads.
    const size_t before = ThreadCount();
    auto a = Client(1);
    const uint32_t ida = a->JoinAndWait(Address(), "alice", "#end");
    EXPECT_GT(ThreadCount(), before);

    // bob never says who he is: his data waits in alice's queue until she goes.
    auto bob = RawMember("bob", "#end");
    ASSERT_TRUE(bob);
    bob->ExpectContaining(
        "PRIVMSG bob :\x01"
        "CSPROP\x01");
    // 300 bytes become 400 base64 characters, and the whole line has 429 with its line end, below
    // the IRC limit of 512.
    bob->Send(SentData("#end", Binary(300, 5)));  // one line: a raw client sends no pieces
    bob->Send(SentData("alice", "held"));
    // alice answers a question only after reading what came before it.
    bob->Send(
        "PRIVMSG alice :\x01"
        "CSPROP\x01");
    // Once this answer is here, alice has read both data lines, so Disconnect really meets held
    // data. Without the wait she might leave before they arrived.
    const std::string answer = bob->ExpectContaining(
        "NOTICE bob :\x01"
        "CSPROP ");
    EXPECT_NE(answer.find(std::to_string(ida)), std::string::npos);

    EXPECT_EQ(a->Disconnect(), PLX_OK);
    EXPECT_EQ(ThreadCountSettled(before), before) << "the socket, channel and reader threads have ended";
    // Held data whose sender never got an id is dropped at Disconnect, not posted late.
    EXPECT_EQ(a->Count(PLX_KIND_DATA), 0u);
    // Leaks of held blocks or members show up in AddressSanitizer's report at exit.
}

TEST_F(ParlixOnNgircd, ASecondConnectClosesTheFirstSession) {
    auto a = Client(1), watcher = Client(2);
    watcher->JoinAndWait(Address(), "watcher", "#one");
    const uint32_t first = a->JoinAndWait(Address(), "first", "#one");
    ASSERT_EQ(a->ChanSendData("from first", 10, 0), PLX_OK);
    // Makes sure the watcher knows the id of the first session before that session ends, since the
    // event below is checked against it.
    ASSERT_NE(watcher->WaitForData(first, "from first"), nullptr);
    // Taken while the watcher and the first session both run. The same count after the second Join
    // means that new threads replaced the old ones and did not add to them.
    const size_t threads = ThreadCount();

    ASSERT_EQ(a->Join(Address(), "second", "#two"), PLX_OK);
    const ChatMessageBlock* left = watcher->WaitFor(PLX_KIND_MEMBER_LEFT);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->value, first);
    // Index 1 is the second login block, because the instance still keeps the one from the first
    // session at index 0.
    const ChatMessageBlock* login = a->WaitFor(PLX_KIND_LOGGED_IN, 1);
    ASSERT_NE(login, nullptr) << "the second session logs in";
    EXPECT_EQ(a->Count(PLX_KIND_LOGGED_IN), 2u);
    EXPECT_EQ(ThreadCountSettled(threads), threads) << "only the second session's threads run";
}

TEST_F(ParlixOnNgircd, TheExampleProgramEchoesWhatItReceives) {
    const std::string out = dir_.Path() + "/echo.out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's standard output to a file, which the loop below reads to learn when the
    // child has joined.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Needs a name of its own: argv keeps a pointer into this string, which a temporary would
    // leave dangling.
    const std::string address = Address();
    char* argv[] = {const_cast<char*>(PARLIX_ECHO), const_cast<char*>(address.c_str()), const_cast<char*>("echoer"),
                    const_cast<char*>("#echo"), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, PARLIX_ECHO, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool joined = false;
    // The example must be in the channel before alice sends, or it would miss the data. The file
    // is read anew on each pass, so a missing file or a half-written line just means another try
    // 20 ms later.
    while (!joined && std::chrono::steady_clock::now() < deadline) {
        std::stringstream text;
        text << std::ifstream(out).rdbuf();
        joined = text.str().find("joined #echo") != std::string::npos;
        if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(joined);

    auto a = Client(1);
    const uint32_t ida = a->JoinAndWait(Address(), "alice", "#echo");
    // 700 bytes become 936 base64 characters, more than one IRC line holds, so the example has to
    // receive and send data in pieces.
    const std::string data = Binary(700, 6);
    ASSERT_EQ(a->ChanSendData(data.data(), uint32_t(data.size()), 0), PLX_OK);
    // Any data block will do: alice gets no copy of her own channel data, so the first one comes
    // from the example.
    const ChatMessageBlock* echo = a->WaitFor(PLX_KIND_DATA);
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(ParlixInstance::Data(echo), data);
    EXPECT_NE(echo->userId, ida);

    kill(pid, SIGTERM);
    int status = -1;
    waitpid(pid, &status, 0);
    // WIFEXITED is false for a process killed by the signal itself, so this passes only if the
    // example handles SIGTERM and exits with 0.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a clean end, without leaks: " << status;
}

}  // namespace
