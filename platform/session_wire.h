// The session service's own wire format: the frames players exchange over
// their TCP links and the UDP datagrams that find sessions. Integers are
// little-endian, strings fixed fields that a reader always terminates. Every
// field is read through checked decoders: a damaged frame ends its link, a
// damaged datagram is dropped. Pure functions, any thread.
#pragma once

#include "platform/session.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat::wire {

enum class FrameKind : uint8_t {
    Join = 1,           // guest -> host: asks to join
    JoinAccept = 2,     // host -> guest: the session and its players
    JoinRefuse = 3,     // host -> guest: why not
    CreatePlayer = 4,   // guest -> host: the guest's player and the port others reach it on
    PlayerCreated = 5,  // host -> guest: the id given
    PlayerAdded = 6,    // host -> players: a new player and where to find it
    PeerHello = 7,      // new player -> older player: the link between them
    Data = 8,           // a message of the game
    KeepAlive = 9,      // nothing, so a silent link is noticed
    PlayerLeft = 10,    // the sender's player leaves
};

// u16 body length, u8 kind.
constexpr size_t kFrameHeaderSize = 3;
constexpr size_t kMaxFrameBody = kMaxSessionMessage + 8;

struct Frame {
    FrameKind kind = FrameKind::KeepAlive;
    std::vector<uint8_t> body;
};

struct PlayerInfo {
    DPID id = 0;
    char name[kPlayerNameSize] = {};
    uint32_t ipv4 = 0;  // host order; 0: the sender itself (already linked)
    uint16_t port = 0;  // where the player accepts its peers
};

struct JoinBody {
    GUID application{};
    GUID instance{};
    char password[kSessionPasswordSize] = {};
};

struct JoinAcceptBody {
    DWORD flags = 0;
    DWORD maxPlayers = 0;
    char name[kSessionNameSize] = {};
    uint8_t count = 0;
    PlayerInfo players[kMaxSessionPlayers];
};

struct CreatePlayerBody {
    char name[kPlayerNameSize] = {};
    uint16_t port = 0;
};

struct PeerHelloBody {
    GUID instance{};
    DPID id = 0;
};

struct DataBody {
    DPID from = 0;
    DPID to = 0;
    const uint8_t* bytes = nullptr;  // into the frame's body
    size_t size = 0;
};

// Encoders append one whole frame.
void EncodeJoin(const JoinBody& body, std::vector<uint8_t>* out);
void EncodeJoinAccept(const JoinAcceptBody& body, std::vector<uint8_t>* out);
void EncodeJoinRefuse(HRESULT result, std::vector<uint8_t>* out);
void EncodeCreatePlayer(const CreatePlayerBody& body, std::vector<uint8_t>* out);
void EncodePlayerCreated(DPID id, std::vector<uint8_t>* out);
void EncodePlayerAdded(const PlayerInfo& info, std::vector<uint8_t>* out);
void EncodePeerHello(const PeerHelloBody& body, std::vector<uint8_t>* out);
// False (nothing appended) for more than kMaxSessionMessage bytes.
bool EncodeData(DPID from, DPID to, const void* bytes, size_t size, std::vector<uint8_t>* out);
void EncodeKeepAlive(std::vector<uint8_t>* out);
void EncodePlayerLeft(DPID id, std::vector<uint8_t>* out);

// Decoders: false for a frame of another kind or a body of the wrong size or
// content (a zero id, more players than a session holds).
bool DecodeJoin(const Frame& frame, JoinBody* body);
bool DecodeJoinAccept(const Frame& frame, JoinAcceptBody* body);
bool DecodeJoinRefuse(const Frame& frame, HRESULT* result);
bool DecodeCreatePlayer(const Frame& frame, CreatePlayerBody* body);
bool DecodePlayerCreated(const Frame& frame, DPID* id);
bool DecodePlayerAdded(const Frame& frame, PlayerInfo* info);
bool DecodePeerHello(const Frame& frame, PeerHelloBody* body);
bool DecodeData(const Frame& frame, DataBody* body);
bool DecodePlayerLeft(const Frame& frame, DPID* id);

// Cuts a TCP byte stream into frames.
class FrameReader {
public:
    enum class Result { None, Frame, Damaged };
    void Feed(const uint8_t* data, size_t size);
    // The next whole frame; Damaged (with the reason) for a length beyond
    // kMaxFrameBody or an unknown kind, after which the stream is useless.
    Result Next(Frame* frame, const char** reason);
    size_t Buffered() const { return buffer_.size() - start_; }

private:
    std::vector<uint8_t> buffer_;
    size_t start_ = 0;
};

// UDP: a query for sessions and a host's answer, each of a fixed size.
constexpr size_t kQuerySize = 4 + 1 + 4 + 16 + kSessionPasswordSize;
constexpr size_t kAnswerSize = 4 + 1 + 4 + 16 + 4 + 4 + 4 + 2 + kSessionNameSize;

struct Query {
    uint32_t nonce = 0;
    GUID application{};
    char password[kSessionPasswordSize] = {};
};

struct Answer {
    uint32_t nonce = 0;
    GUID instance{};
    DWORD flags = 0;
    DWORD maxPlayers = 0;
    DWORD currentPlayers = 0;
    uint16_t port = 0;  // the host's TCP port
    char name[kSessionNameSize] = {};
};

void EncodeQuery(const Query& query, std::array<uint8_t, kQuerySize>* out);
bool DecodeQuery(const uint8_t* data, size_t size, Query* query);
void EncodeAnswer(const Answer& answer, std::array<uint8_t, kAnswerSize>* out);
bool DecodeAnswer(const uint8_t* data, size_t size, Answer* answer);

// Copies a string into a fixed field, cut and always terminated.
void CopyField(char* field, size_t fieldSize, const char* text);

}  // namespace plat::wire
