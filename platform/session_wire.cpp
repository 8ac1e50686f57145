// Frames and datagrams of the session service, written and read field by
// field in little-endian order through bounds-checked cursors.
#include "platform/session_wire.h"

#include <cstring>

namespace plat::wire {
namespace {

// Query and answer marks differ only in the last byte, which is enough for DecodeQuery to turn
// down an answer and DecodeAnswer to turn down a query.
constexpr uint8_t kQueryMagic[4] = {'V', 'L', 'M', 'Q'};
constexpr uint8_t kAnswerMagic[4] = {'V', 'L', 'M', 'A'};
// Both datagram decoders demand an exact match, so raising this number makes old and new builds
// ignore each other's queries and answers.
constexpr uint8_t kDatagramVersion = 1;

// Appends to a vector it borrows, which must outlive it. Multi-byte integers are built from U8
// calls, so the output doesn't depend on the byte order of the host.
class Writer {
public:
    explicit Writer(std::vector<uint8_t>* out) : out_(out) {}
    void U8(uint8_t v) { out_->push_back(v); }
    // Low byte first: 0x1234 goes out as 34 12. U32 relies on this and sends its low half first.
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        out_->insert(out_->end(), p, p + size);
    }
    // The three integer members go out little-endian and Data4 as it stands in memory, 16 bytes in
    // all. Reader::Guid mirrors this order.
    void Guid(const GUID& g) {
        U32(g.Data1);
        U16(g.Data2);
        U16(g.Data3);
        Bytes(g.Data4, sizeof g.Data4);
    }
    // Takes exactly size bytes on the wire, and size must be at least 1. "abc" in an 8-byte field
    // becomes 3 letters and 5 zeros; a field with no terminator loses its last byte to a zero.
    void Text(const char* field, size_t size) {
        // Only the text and zeros go out, whatever follows its terminator.
        const size_t n = strnlen(field, size - 1);
        Bytes(field, n);
        out_->insert(out_->end(), size - n, 0);
    }

private:
    std::vector<uint8_t>* out_;
};

// Cursor over borrowed memory, which must stay alive and unchanged while it is read. Each read
// checks the remaining length first, and one that fails returns false without moving the cursor.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), left_(size) {}
    bool U8(uint8_t* v) {
        if (left_ < 1) return false;
        *v = *p_;
        Skip(1);
        return true;
    }
    bool U16(uint16_t* v) {
        if (left_ < 2) return false;
        *v = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
        Skip(2);
        return true;
    }
    bool U32(uint32_t* v) {
        if (left_ < 4) return false;
        *v = static_cast<uint32_t>(p_[0]) | (static_cast<uint32_t>(p_[1]) << 8) | (static_cast<uint32_t>(p_[2]) << 16) |
             (static_cast<uint32_t>(p_[3]) << 24);
        Skip(4);
        return true;
    }
    bool I32(int32_t* v) {
        uint32_t u = 0;
        if (!U32(&u)) return false;
        *v = static_cast<int32_t>(u);
        return true;
    }
    bool Guid(GUID* g) {
        // One check covers 4 + 2 + 2 + 8 bytes, so the results of the reads below can be ignored
        // and a short input leaves the GUID untouched.
        if (left_ < 16) return false;
        U32(&g->Data1);
        U16(&g->Data2);
        U16(&g->Data3);
        std::memcpy(g->Data4, p_, 8);
        Skip(8);
        return true;
    }
    bool Text(char* field, size_t size) {
        if (left_ < size) return false;
        std::memcpy(field, p_, size);
        // The sender's bytes may lack a terminator, so the last one is overwritten to keep later
        // string calls inside the field.
        field[size - 1] = '\0';
        Skip(size);
        return true;
    }
    bool Magic(const uint8_t (&magic)[4]) {
        if (left_ < 4 || std::memcmp(p_, magic, 4) != 0) return false;
        Skip(4);
        return true;
    }
    const uint8_t* Here() const { return p_; }
    size_t Left() const { return left_; }
    bool AtEnd() const { return left_ == 0; }

private:
    // Does no check of its own: a caller must have proved that n bytes are left, or left_ would
    // wrap round to a huge value and disable every later check.
    void Skip(size_t n) {
        p_ += n;
        left_ -= n;
    }
    const uint8_t* p_;
    size_t left_;
};

// Accepts the whole range from Join to PlayerLeft. A kind added outside those two ends would be
// reported as damage by FrameReader::Next until the range is widened.
bool KnownKind(uint8_t kind) {
    return kind >= static_cast<uint8_t>(FrameKind::Join) && kind <= static_cast<uint8_t>(FrameKind::PlayerLeft);
}

// Writes the header of a frame whose body the caller appends next, and
// patches the body length in afterwards.
class FrameScope {
public:
    // Remembers an offset, not a pointer, because appending the body may reallocate the vector.
    // Frames already in the vector stay as they are, so several can be queued in one buffer.
    FrameScope(std::vector<uint8_t>* out, FrameKind kind) : out_(out), start_(out->size()) {
        out_->insert(out_->end(), {0, 0, static_cast<uint8_t>(kind)});
    }
    // Runs when the encoder returns, after the whole body is in place. A body of 4 bytes gives the
    // length bytes 04 00; the header itself isn't counted. Only 16 bits are stored, so bodies must
    // stay below 65536 bytes.
    ~FrameScope() {
        const size_t body = out_->size() - start_ - kFrameHeaderSize;
        (*out_)[start_] = static_cast<uint8_t>(body);
        (*out_)[start_ + 1] = static_cast<uint8_t>(body >> 8);
    }
    // A copy would patch the same length a second time, possibly after more bytes had been
    // appended.
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

private:
    std::vector<uint8_t>* out_;
    size_t start_;
};

void WritePlayerInfo(Writer& w, const PlayerInfo& info) {
    w.U32(info.id);
    w.Text(info.name, sizeof info.name);
    w.U32(info.ipv4);
    w.U16(info.port);
}

// The && chain reads in wire order and stops at the first short field, so info may be partly
// filled on failure. Id 0 is refused as not naming a player.
bool ReadPlayerInfo(Reader& r, PlayerInfo* info) {
    return r.U32(&info->id) && r.Text(info->name, sizeof info->name) && r.U32(&info->ipv4) && r.U16(&info->port) &&
           info->id != 0;
}

// The reader points into frame.body, so the frame must outlive it.
Reader BodyOf(const Frame& frame) { return Reader(frame.body.data(), frame.body.size()); }

}  // namespace

// Cuts text to fieldSize - 1 characters and zeroes the rest, so the field is always terminated and
// holds no stale bytes. "hello" into 4 bytes gives "hel" and a zero; null text gives an all-zero
// field.
void CopyField(char* field, size_t fieldSize, const char* text) {
    if (fieldSize == 0) return;
    const size_t n = text != nullptr ? strnlen(text, fieldSize - 1) : 0;
    if (n > 0) std::memcpy(field, text, n);
    std::memset(field + n, 0, fieldSize - n);
}

// The scope object has to come before the first write, since its constructor emits the header, and
// it has to live to the end of the function so that the length covers every field. The other frame
// encoders follow the same pattern.
void EncodeJoin(const JoinBody& body, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::Join);
    Writer w(out);
    w.Guid(body.application);
    w.Guid(body.instance);
    w.Text(body.password, sizeof body.password);
}

void EncodeJoinAccept(const JoinAcceptBody& body, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::JoinAccept);
    Writer w(out);
    w.U32(body.flags);
    w.U32(body.maxPlayers);
    w.Text(body.name, sizeof body.name);
    // The clamped value is both written and used as the loop limit, so the count on the wire
    // matches the entries after it and stays within what DecodeJoinAccept accepts.
    const uint8_t count = body.count <= kMaxSessionPlayers ? body.count : kMaxSessionPlayers;
    w.U8(count);
    for (uint8_t i = 0; i < count; ++i) WritePlayerInfo(w, body.players[i]);
}

void EncodeJoinRefuse(HRESULT result, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::JoinRefuse);
    // The cast keeps the bit pattern of a negative HRESULT, and I32 turns it back when decoding.
    Writer(out).U32(static_cast<uint32_t>(result));
}

void EncodeCreatePlayer(const CreatePlayerBody& body, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::CreatePlayer);
    Writer w(out);
    w.Text(body.name, sizeof body.name);
    w.U16(body.port);
}

void EncodePlayerCreated(DPID id, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::PlayerCreated);
    Writer(out).U32(id);
}

void EncodePlayerAdded(const PlayerInfo& info, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::PlayerAdded);
    Writer w(out);
    WritePlayerInfo(w, info);
}

void EncodePeerHello(const PeerHelloBody& body, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::PeerHello);
    Writer w(out);
    w.Guid(body.instance);
    w.U32(body.id);
}

// The arguments are checked before the header is written, so a refused message leaves out
// unchanged. An empty message is valid, even with a null pointer.
bool EncodeData(DPID from, DPID to, const void* bytes, size_t size, std::vector<uint8_t>* out) {
    if (size > kMaxSessionMessage || (size > 0 && bytes == nullptr)) return false;
    FrameScope frame(out, FrameKind::Data);
    Writer w(out);
    w.U32(from);
    w.U32(to);
    if (size > 0) w.Bytes(bytes, size);
    return true;
}

// With nothing appended between constructor and destructor, the frame is a bare header of length
// 0.
void EncodeKeepAlive(std::vector<uint8_t>* out) { FrameScope frame(out, FrameKind::KeepAlive); }

void EncodePlayerLeft(DPID id, std::vector<uint8_t>* out) {
    FrameScope frame(out, FrameKind::PlayerLeft);
    Writer(out).U32(id);
}

// Succeeds only if the fields use up the body exactly; AtEnd turns down trailing bytes. On false,
// body may already hold some of the fields, so callers must not use it.
bool DecodeJoin(const Frame& frame, JoinBody* body) {
    if (frame.kind != FrameKind::Join) return false;
    Reader r = BodyOf(frame);
    return r.Guid(&body->application) && r.Guid(&body->instance) && r.Text(body->password, sizeof body->password) &&
           r.AtEnd();
}

bool DecodeJoinAccept(const Frame& frame, JoinAcceptBody* body) {
    if (frame.kind != FrameKind::JoinAccept) return false;
    Reader r = BodyOf(frame);
    if (!r.U32(&body->flags) || !r.U32(&body->maxPlayers) || !r.Text(body->name, sizeof body->name) ||
        !r.U8(&body->count)) {
        return false;
    }
    // Has to come before the loop, which uses the received count to index players.
    if (body->count > kMaxSessionPlayers) return false;
    for (uint8_t i = 0; i < body->count; ++i) {
        if (!ReadPlayerInfo(r, &body->players[i])) return false;
    }
    return r.AtEnd();
}

bool DecodeJoinRefuse(const Frame& frame, HRESULT* result) {
    if (frame.kind != FrameKind::JoinRefuse) return false;
    Reader r = BodyOf(frame);
    return r.I32(result) && r.AtEnd();
}

bool DecodeCreatePlayer(const Frame& frame, CreatePlayerBody* body) {
    if (frame.kind != FrameKind::CreatePlayer) return false;
    Reader r = BodyOf(frame);
    return r.Text(body->name, sizeof body->name) && r.U16(&body->port) && r.AtEnd();
}

bool DecodePlayerCreated(const Frame& frame, DPID* id) {
    if (frame.kind != FrameKind::PlayerCreated) return false;
    Reader r = BodyOf(frame);
    return r.U32(id) && r.AtEnd() && *id != 0;
}

bool DecodePlayerAdded(const Frame& frame, PlayerInfo* info) {
    if (frame.kind != FrameKind::PlayerAdded) return false;
    Reader r = BodyOf(frame);
    return ReadPlayerInfo(r, info) && r.AtEnd();
}

bool DecodePeerHello(const Frame& frame, PeerHelloBody* body) {
    if (frame.kind != FrameKind::PeerHello) return false;
    Reader r = BodyOf(frame);
    return r.Guid(&body->instance) && r.U32(&body->id) && r.AtEnd() && body->id != 0;
}

// The payload has no length of its own: it is whatever follows the two ids, so a 20-byte body
// carries 12 bytes. body->bytes points into frame.body and goes stale once that frame is destroyed
// or refilled by Next.
bool DecodeData(const Frame& frame, DataBody* body) {
    if (frame.kind != FrameKind::Data) return false;
    Reader r = BodyOf(frame);
    if (!r.U32(&body->from) || !r.U32(&body->to)) return false;
    if (r.Left() > kMaxSessionMessage) return false;
    body->bytes = r.Here();
    body->size = r.Left();
    return true;
}

bool DecodePlayerLeft(const Frame& frame, DPID* id) {
    if (frame.kind != FrameKind::PlayerLeft) return false;
    Reader r = BodyOf(frame);
    return r.U32(id) && r.AtEnd() && *id != 0;
}

// Takes stream bytes in pieces of any size; a frame may be split across calls or share one with
// others.
void FrameReader::Feed(const uint8_t* data, size_t size) {
    // Drop what was already taken before the buffer grows again.
    if (start_ > 0 && start_ >= buffer_.size() / 2) {
        // Waiting until at least half the buffer is taken keeps the moving cheap: with 60 of 100
        // bytes taken, 40 are shifted down, while with 10 taken nothing moves yet.
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

// Hands out one frame per call, so callers repeat it until it stops returning Frame. None means
// more input is needed. Damaged sets reason and doesn't advance, so further calls give the same
// verdict: the stream can't be resynchronised.
FrameReader::Result FrameReader::Next(Frame* frame, const char** reason) {
    const size_t available = buffer_.size() - start_;
    if (available < kFrameHeaderSize) return Result::None;
    const uint8_t* p = buffer_.data() + start_;
    const size_t length = static_cast<size_t>(p[0] | (p[1] << 8));
    const uint8_t kind = p[2];
    // Length and kind are judged from the header alone, so a bad frame is reported at once instead
    // of after waiting for a body that may never come.
    if (length > kMaxFrameBody) {
        *reason = "frame longer than any the session sends";
        return Result::Damaged;
    }
    if (!KnownKind(kind)) {
        *reason = "frame of an unknown kind";
        return Result::Damaged;
    }
    if (available < kFrameHeaderSize + length) return Result::None;
    frame->kind = static_cast<FrameKind>(kind);
    // The body is copied, so the frame stays valid when a later Feed moves or reallocates the
    // buffer.
    frame->body.assign(p + kFrameHeaderSize, p + kFrameHeaderSize + length);
    // Only marks the bytes as taken; Feed reclaims the space later.
    start_ += kFrameHeaderSize + length;
    return Result::Frame;
}

void EncodeQuery(const Query& query, std::array<uint8_t, kQuerySize>* out) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kQuerySize);
    Writer w(&bytes);
    w.Bytes(kQueryMagic, 4);
    w.U8(kDatagramVersion);
    w.U32(query.nonce);
    w.Guid(query.application);
    w.Text(query.password, sizeof query.password);
    // Copies a fixed count, so the fields above must add up to exactly kQuerySize: 29 bytes plus
    // the password field. Any change to the fields needs the constant changed too.
    std::memcpy(out->data(), bytes.data(), kQuerySize);
}

// A datagram arrives whole, so any size other than the exact one is turned down before a field is
// read.
bool DecodeQuery(const uint8_t* data, size_t size, Query* query) {
    if (size != kQuerySize) return false;
    Reader r(data, size);
    uint8_t version = 0;
    return r.Magic(kQueryMagic) && r.U8(&version) && version == kDatagramVersion && r.U32(&query->nonce) &&
           r.Guid(&query->application) && r.Text(query->password, sizeof query->password);
}

void EncodeAnswer(const Answer& answer, std::array<uint8_t, kAnswerSize>* out) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kAnswerSize);
    Writer w(&bytes);
    w.Bytes(kAnswerMagic, 4);
    w.U8(kDatagramVersion);
    w.U32(answer.nonce);
    w.Guid(answer.instance);
    w.U32(answer.flags);
    w.U32(answer.maxPlayers);
    w.U32(answer.currentPlayers);
    w.U16(answer.port);
    w.Text(answer.name, sizeof answer.name);
    // As with the query, the fields must fill kAnswerSize exactly: 39 bytes plus the name field.
    std::memcpy(out->data(), bytes.data(), kAnswerSize);
}

// Also refuses port 0 and a player limit above kMaxSessionPlayers. The nonce is only handed back,
// so matching it to a query is up to the caller.
bool DecodeAnswer(const uint8_t* data, size_t size, Answer* answer) {
    if (size != kAnswerSize) return false;
    Reader r(data, size);
    uint8_t version = 0;
    return r.Magic(kAnswerMagic) && r.U8(&version) && version == kDatagramVersion && r.U32(&answer->nonce) &&
           r.Guid(&answer->instance) && r.U32(&answer->flags) && r.U32(&answer->maxPlayers) &&
           r.U32(&answer->currentPlayers) && r.U16(&answer->port) && r.Text(answer->name, sizeof answer->name) &&
           answer->port != 0 && answer->maxPlayers <= kMaxSessionPlayers;
}

}  // namespace plat::wire
