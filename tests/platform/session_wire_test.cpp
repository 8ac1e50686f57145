// The session service's frames and datagrams: each written and read back,
// a stream cut anywhere, and damaged input refused.
#include "platform/session_wire.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace plat::wire;

// Feeds the stream in pieces of step bytes and takes out every complete frame after each piece.
// With 12 bytes and step 5 the pieces are 5, 5 and 2. Reading a piece stops when the reader needs
// more or reports damage, so damage shows up as missing frames.
std::vector<Frame> ReadAll(const std::vector<uint8_t>& bytes, size_t step) {
    FrameReader reader;
    std::vector<Frame> frames;
    for (size_t at = 0; at < bytes.size(); at += step) {
        reader.Feed(bytes.data() + at, std::min(step, bytes.size() - at));
        Frame f;
        const char* reason = nullptr;
        while (reader.Next(&f, &reason) == FrameReader::Result::Frame) frames.push_back(f);
    }
    return frames;
}

// Ten frames go into one stream, and the indexes below follow the order of the Encode calls.
TEST(SessionWire, EveryFrameReadsBackWhereverTheStreamIsCut) {
    std::vector<uint8_t> stream;
    JoinBody join;
    join.application = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    join.instance = {0xDEADBEEF, 0xCAFE, 0xF00D, {1, 1, 2, 3, 5, 8, 13, 21}};
    CopyField(join.password, sizeof join.password, "1.0");
    EncodeJoin(join, &stream);
    JoinAcceptBody accept;
    accept.flags = 0x44;
    accept.maxPlayers = 3;
    CopyField(accept.name, sizeof accept.name, "Kestra Session");
    accept.count = 2;
    accept.players[0].id = 7;
    CopyField(accept.players[0].name, sizeof accept.players[0].name, "host");
    accept.players[1] = {9, "guest", 0x7F000001, 40000};
    EncodeJoinAccept(accept, &stream);
    EncodeJoinRefuse(DPERR_SESSIONFULL, &stream);
    EncodeCreatePlayer({"me", 41000}, &stream);
    EncodePlayerCreated(12, &stream);
    EncodePlayerAdded({13, "late", 0x0A000002, 42000}, &stream);
    EncodePeerHello({join.instance, 13}, &stream);
    ASSERT_TRUE(EncodeData(13, 0, "payload", 7, &stream));
    EncodeKeepAlive(&stream);
    EncodePlayerLeft(13, &stream);

    // The whole stream at once, then single bytes, then fives, which cut through heads and bodies
    // alike. The result must be the same each time.
    for (size_t step : {stream.size(), size_t{1}, size_t{5}}) {
        const std::vector<Frame> frames = ReadAll(stream, step);
        ASSERT_EQ(frames.size(), 10u) << "step " << step;
        JoinBody j;
        ASSERT_TRUE(DecodeJoin(frames[0], &j));
        EXPECT_TRUE(plat::SameGuid(j.instance, join.instance));
        EXPECT_STREQ(j.password, "1.0");
        JoinAcceptBody a;
        ASSERT_TRUE(DecodeJoinAccept(frames[1], &a));
        EXPECT_EQ(a.flags, 0x44u);
        EXPECT_EQ(a.count, 2);
        EXPECT_STREQ(a.players[1].name, "guest");
        EXPECT_EQ(a.players[1].ipv4, 0x7F000001u);
        EXPECT_EQ(a.players[1].port, 40000);
        HRESULT refusal = 0;
        ASSERT_TRUE(DecodeJoinRefuse(frames[2], &refusal));
        EXPECT_EQ(refusal, DPERR_SESSIONFULL);
        CreatePlayerBody c;
        ASSERT_TRUE(DecodeCreatePlayer(frames[3], &c));
        EXPECT_STREQ(c.name, "me");
        EXPECT_EQ(c.port, 41000);
        DPID id = 0;
        ASSERT_TRUE(DecodePlayerCreated(frames[4], &id));
        EXPECT_EQ(id, 12u);
        PlayerInfo added;
        ASSERT_TRUE(DecodePlayerAdded(frames[5], &added));
        EXPECT_EQ(added.id, 13u);
        PeerHelloBody hello;
        ASSERT_TRUE(DecodePeerHello(frames[6], &hello));
        EXPECT_EQ(hello.id, 13u);
        DataBody data;
        ASSERT_TRUE(DecodeData(frames[7], &data));
        EXPECT_EQ(data.from, 13u);
        // The payload has no terminator, so its size has to limit the string.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.bytes), data.size), "payload");
        EXPECT_EQ(frames[8].kind, FrameKind::KeepAlive);
        ASSERT_TRUE(DecodePlayerLeft(frames[9], &id));
        EXPECT_EQ(id, 13u);
        // An acceptance given to the join decoder: the kind is checked, not just the bytes.
        EXPECT_FALSE(DecodeJoin(frames[1], &j)) << "a frame of another kind";
    }
}

// The reader refuses bad heads, the decoders refuse bad bodies that arrive in well-formed frames.
TEST(SessionWire, DamagedInputIsRefused) {
    const char* reason = nullptr;
    Frame f;
    {
        FrameReader r;
        // Both length bytes are 0xFF, which claims 65535 bytes. Only the head is fed, so the
        // refusal must come from the length without waiting for a body.
        const uint8_t tooLong[] = {0xFF, 0xFF, 8};
        r.Feed(tooLong, sizeof tooLong);
        EXPECT_EQ(r.Next(&f, &reason), FrameReader::Result::Damaged);
    }
    {
        FrameReader r;
        // A length of 0 is valid, as the keep-alive shows, so only the kind can be at fault.
        const uint8_t unknown[] = {0, 0, 99};
        r.Feed(unknown, sizeof unknown);
        EXPECT_EQ(r.Next(&f, &reason), FrameReader::Result::Damaged);
    }
    // Bodies of the wrong length or content.
    std::vector<uint8_t> bytes;
    // The encoder writes the 0 without complaint; refusing it is the decoder's part.
    EncodePlayerCreated(0, &bytes);
    std::vector<Frame> frames = ReadAll(bytes, bytes.size());
    DPID id = 0;
    EXPECT_FALSE(DecodePlayerCreated(frames.at(0), &id)) << "id 0 names nobody";
    bytes.clear();
    EncodePlayerLeft(4, &bytes);
    // The length goes from 4 to 5 and a byte is added to match. The reader therefore still
    // delivers a complete frame, and the decoder is what refuses it.
    bytes[0] = 5;  // one byte more than the id
    bytes.push_back(0);
    EXPECT_FALSE(DecodePlayerLeft(ReadAll(bytes, bytes.size()).at(0), &id));
    JoinAcceptBody accept;
    accept.count = 1;
    accept.players[0].id = 1;
    bytes.clear();
    EncodeJoinAccept(accept, &bytes);
    // Skips the 3 byte head, two fields of 4 bytes and the name to reach the player count, which
    // was 1.
    bytes[3 + 4 + 4 + kSessionNameSize] = 5;  // more players than a session holds
    EXPECT_FALSE(DecodeJoinAccept(ReadAll(bytes, bytes.size()).at(0), &accept));
    // The vector is far shorter than the size claimed, so the size must be refused before any byte
    // is read.
    EXPECT_FALSE(EncodeData(1, 0, bytes.data(), kMaxSessionMessage + 1, &bytes));

    // Datagrams: wrong size, magic or version.
    Query q;
    q.nonce = 5;
    std::array<uint8_t, kQuerySize> query;
    EncodeQuery(q, &query);
    Query back;
    // The untouched query has to pass first, so that each refusal after it is due to the one
    // change made.
    ASSERT_TRUE(DecodeQuery(query.data(), query.size(), &back));
    EXPECT_EQ(back.nonce, 5u);
    EXPECT_FALSE(DecodeQuery(query.data(), query.size() - 1, &back));
    query[4] = 2;
    EXPECT_FALSE(DecodeQuery(query.data(), query.size(), &back));
    Answer a;
    // Set explicitly, as an answer is of use only with a port to connect to.
    a.port = 0;
    std::array<uint8_t, kAnswerSize> answer;
    EncodeAnswer(a, &answer);
    EXPECT_FALSE(DecodeAnswer(answer.data(), answer.size(), &a)) << "no port to join";
    EXPECT_FALSE(DecodeAnswer(query.data(), query.size(), &a));
}

// A field of 4 keeps 3 characters and the terminator.
TEST(SessionWire, TextFieldsAreCutAndTerminated) {
    char field[4];
    CopyField(field, sizeof field, "abcdef");
    EXPECT_STREQ(field, "abc");
    CreatePlayerBody body;
    // Fills the name to its last byte. What comes back must be one shorter, because the last byte
    // is given up for a terminator; otherwise strlen would run past the field.
    std::memset(body.name, 'x', sizeof body.name);  // no terminator
    std::vector<uint8_t> bytes;
    EncodeCreatePlayer(body, &bytes);
    CreatePlayerBody back;
    ASSERT_TRUE(DecodeCreatePlayer(ReadAll(bytes, bytes.size()).at(0), &back));
    EXPECT_EQ(std::strlen(back.name), sizeof back.name - 1);
}

}  // namespace
