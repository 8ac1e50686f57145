// The session service's frame reader and every decoder on an arbitrary byte
// stream (cut where the first byte says), and the datagram decoders on the
// same bytes. Whatever is accepted must encode back to a frame the reader
// takes again.
#include "platform/session_wire.h"

#include <cstdlib>
#include <cstring>

using namespace plat::wire;

namespace {

// Takes a fresh reader, so that nothing buffered earlier can help or hinder. It checks that a
// whole frame comes back, not that its fields match what was encoded.
void Reencoded(const std::vector<uint8_t>& bytes) {
    FrameReader again;
    again.Feed(bytes.data(), bytes.size());
    Frame f;
    const char* reason = nullptr;
    if (again.Next(&f, &reason) != FrameReader::Result::Frame) std::abort();
}

// Tries each decoder whatever the frame's type. If none accepts it, out stays empty and there is
// nothing to read back.
void Decode(const Frame& frame) {
    std::vector<uint8_t> out;
    JoinBody join;
    JoinAcceptBody accept;
    CreatePlayerBody create;
    PlayerInfo info;
    PeerHelloBody hello;
    DataBody data;
    HRESULT result = 0;
    DPID id = 0;
    if (DecodeJoin(frame, &join)) EncodeJoin(join, &out);
    if (DecodeJoinAccept(frame, &accept)) {
        if (accept.count > kMaxSessionPlayers) std::abort();
        EncodeJoinAccept(accept, &out);
    }
    if (DecodeJoinRefuse(frame, &result)) EncodeJoinRefuse(result, &out);
    if (DecodeCreatePlayer(frame, &create)) {
        // A name that filled its field without a terminator would make strlen count at least the
        // size of the field.
        if (std::strlen(create.name) >= sizeof create.name) std::abort();
        EncodeCreatePlayer(create, &out);
    }
    if (DecodePlayerCreated(frame, &id)) EncodePlayerCreated(id, &out);
    if (DecodePlayerAdded(frame, &info)) EncodePlayerAdded(info, &out);
    if (DecodePeerHello(frame, &hello)) EncodePeerHello(hello, &out);
    if (DecodeData(frame, &data)) {
        if (data.size > kMaxSessionMessage) std::abort();
        if (!EncodeData(data.from, data.to, data.bytes, data.size, &out)) std::abort();
    }
    if (DecodePlayerLeft(frame, &id)) EncodePlayerLeft(id, &out);
    if (!out.empty()) Reencoded(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The step runs from 1 to 64: a first byte of 0 feeds single bytes, 63 feeds 64 at a time, and
    // 64 is back to 1.
    const size_t step = 1 + data[0] % 64;
    FrameReader reader;
    for (size_t at = 1; at < size; at += step) {
        reader.Feed(data + at, std::min(step, size - at));
        Frame frame;
        const char* reason = nullptr;
        for (;;) {
            const auto r = reader.Next(&frame, &reason);
            if (r == FrameReader::Result::None) break;
            // A damaged stream ends the run, so the datagram decoders below are not reached for
            // it.
            if (r == FrameReader::Result::Damaged) return 0;
            if (frame.body.size() > kMaxFrameBody) std::abort();
            Decode(frame);
        }
        // After None at most an unfinished frame should remain; the 64 allows for one largest
        // step.
        if (reader.Buffered() > kFrameHeaderSize + kMaxFrameBody + 64) std::abort();
    }
    Query q;
    Answer a;
    if (DecodeQuery(data + 1, size - 1, &q) && q.password[sizeof q.password - 1] != '\0') std::abort();
    if (DecodeAnswer(data + 1, size - 1, &a) && (a.port == 0 || a.name[sizeof a.name - 1] != '\0')) std::abort();
    return 0;
}
