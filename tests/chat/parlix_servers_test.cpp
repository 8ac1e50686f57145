// Parlix on real servers as they are shipped, with the library's own pacing:
// ngircd with its stock flood settings and inspircd with its package's
// configuration, both of which throttle or drop a client that sends too fast.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chat/chatsock/chatsock.h"
#include "irc_servers.h"
#include "parlix_instance.h"
#include "temp_dir.h"

namespace {

// At the pace the servers allow (about a line a second), the largest
// exchange below takes some two minutes.
constexpr int kDeliveryTimeoutMs = 240000;

std::string Binary(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = i % 5 == 0 ? '\0' : char(random());
    return data;
}

class ParlixOnStockServers : public ::testing::TestWithParam<IrcServer::Kind> {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Running()) << KindName(GetParam()) << " did not start"; }

    std::unique_ptr<ParlixInstance> Client(int number) { return std::make_unique<ParlixInstance>(dir_.Path(), number); }

    TempDir dir_;
    IrcServer server_{GetParam(), dir_.Path()};
};

// The data blocks from sender, in the order they were posted.
std::vector<std::string> DataFrom(ParlixInstance& receiver, uint32_t sender) {
    std::vector<std::string> out;
    for (const ChatMessageBlock* block : receiver.Blocks(PLX_KIND_DATA)) {
        if (block->userId == sender) out.push_back(ParlixInstance::Data(block));
    }
    return out;
}

TEST_P(ParlixOnStockServers, TwoInstancesExchangeBlocksWholeAndInOrder) {
    auto a = Client(1), b = Client(2);
    const uint32_t ida = a->JoinAndWait(server_.Address(), "alice", "#x");
    const uint32_t idb = b->JoinAndWait(server_.Address(), "bob", "#x");
    ASSERT_TRUE(ida && idb);
    // Each learns the other's id from a first block.
    ASSERT_EQ(a->ChanSendData("hello", 5, 0), PLX_OK);
    ASSERT_EQ(b->ChanSendData("hello", 5, 0), PLX_OK);
    ASSERT_NE(a->WaitForData(idb, "hello", 30000), nullptr);
    ASSERT_NE(b->WaitForData(ida, "hello", 30000), nullptr);

    // alice to the channel, bob to alice alone, at the same time: blocks of
    // each size, then a burst of small ones.
    std::vector<std::string> toChannel = {"hello"}, toAlice = {"hello"};
    unsigned seed = 1;
    for (size_t size : {0, 1, 400, int(CHATSOCK_MAX_DATA)}) {
        toChannel.push_back(Binary(size, seed++));
        toAlice.push_back(Binary(size, seed++));
    }
    for (int i = 0; i < 20; ++i) {
        toChannel.push_back(Binary(1024, seed++));
        toAlice.push_back(Binary(1024, seed++));
    }
    for (size_t i = 1; i < toChannel.size(); ++i) {
        ASSERT_EQ(a->ChanSendData(toChannel[i].data(), uint32_t(toChannel[i].size()), 0), PLX_OK) << i;
        ASSERT_EQ(b->UserSendData(1, &ida, toAlice[i].data(), uint32_t(toAlice[i].size()), 0), PLX_OK) << i;
    }

    EXPECT_NE(b->WaitForData(ida, toChannel.back(), kDeliveryTimeoutMs), nullptr);
    EXPECT_NE(a->WaitForData(idb, toAlice.back(), kDeliveryTimeoutMs), nullptr);
    EXPECT_TRUE(DataFrom(*b, ida) == toChannel) << "the channel's blocks arrive whole and in order";
    EXPECT_TRUE(DataFrom(*a, idb) == toAlice) << "the whispered blocks arrive whole and in order";
    for (ParlixInstance* p : {a.get(), b.get()}) {
        for (const ChatMessageBlock* error : p->Blocks(PLX_KIND_ERROR)) {
            ADD_FAILURE() << "error event: " << p->GetErrorString(int32_t(error->value));
        }
    }
}

TEST_P(ParlixOnStockServers, AFrozenServerIsTakenForLostWithinTheTimeOut) {
    ScopedEnv timeouts("CHATSOCK_TIMEOUTS", "1,1,30,2");
    auto a = Client(1);
    ASSERT_NE(a->JoinAndWait(server_.Address(), "alice", "#x"), 0u);
    server_.Freeze();
    EXPECT_EQ(a->ChanSendData("into the void", 13, 0), PLX_OK) << "queued at once";
    EXPECT_NE(a->WaitForError(CS_E_CONNECTION_LOST), nullptr);
    EXPECT_EQ(a->ChanSendData("after", 5, 0), CS_E_NOT_ON_CHANNEL);
    server_.Thaw();
    EXPECT_EQ(a->Disconnect(), PLX_OK);
    EXPECT_EQ(a->CountErrors(CS_E_CONNECTION_LOST), 1u);
}

INSTANTIATE_TEST_SUITE_P(Servers, ParlixOnStockServers,
                         ::testing::Values(IrcServer::Kind::kNgircd, IrcServer::Kind::kInspircd),
                         [](const auto& info) { return std::string(KindName(info.param)); });

}  // namespace
