// The movie players' calls: a stream (reader, clock, sound) behind both the
// Bink-style and the Smacker-style handles, and the Bink output buffers that
// copy onto the window's picture.
#include "platform/movie.h"

#include "platform/clock.h"
#include "platform/internal.h"
#include "platform/movie_file.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace plat {

// One open movie behind either kind of handle, made by OpenStream and freed by CloseStream. Its
// clock is never stepped: PlayedMs works the time out from start and the pause fields, and frames
// fall due against that, so how often the caller polls does not alter the movie's speed.
struct MovieStream {
    MovieReader reader;
    DWORD start = 0;        // timeGetTime when the first frame fell due
    DWORD pausedSince = 0;  // timeGetTime when the pause began
    uint64_t pausedMs = 0;  // time spent paused before the present pause
    bool paused = false;
    HSAMPLE sound = nullptr;  // the sound track's sample; null when silent
};

namespace {

// Shared by both kinds of handle: the sound system set through BinkSetSoundSystem also serves
// SmackOpen, and error holds the reason of the last failed open, which a later success does not
// clear.
struct MovieState {
    BinkSoundOpener opener = nullptr;
    HDIGDRIVER driver = nullptr;
    std::string error;
};

MovieState& St() {
    static MovieState state;
    return state;
}

// Opens the file, checks it and starts its clock and sound; null with the
// reason kept when it cannot be played.
MovieStream* OpenStream(const char* path, bool withSound) {
    auto* stream = new MovieStream;
    std::string error;
    if (!stream->reader.OpenFile(path, &error)) {
        St().error = std::string(path ? path : "(no name)") + ": " + error;
        delete stream;
        return nullptr;
    }
    MovieState& st = St();
    if (withSound && stream->reader.Sound() && st.opener && st.opener(st.driver)) {
        // No free handle leaves the movie silent; a track that cannot be
        // decoded marks a damaged file.
        stream->sound = AIL_allocate_sample_handle(st.driver);
        if (stream->sound && !AIL_set_sample_file(stream->sound, stream->reader.Sound(),
                                                  static_cast<int32_t>(stream->reader.SoundSize()))) {
            St().error = std::string(path) + ": its sound track: " + AIL_last_error();
            AIL_release_sample_handle(stream->sound);
            delete stream;
            return nullptr;
        }
    }
    // The clock starts just before the sound, after all loading, so time spent reading and
    // checking the file does not make the first frames late.
    stream->start = timeGetTime();
    if (stream->sound) AIL_start_sample(stream->sound);
    return stream;
}

// The sample is ended and released before the stream goes, because its data was handed over from
// the stream's reader. Null is accepted.
void CloseStream(MovieStream* stream) {
    if (!stream) return;
    if (stream->sound) {
        AIL_end_sample(stream->sound);
        AIL_release_sample_handle(stream->sound);
    }
    delete stream;
}

// Milliseconds the movie has played, pauses left out.
uint64_t PlayedMs(const MovieStream& s) {
    // A paused movie is read at the moment its pause began. Started at 1000, paused at 1500 and
    // resumed at 1800, it has played 500 ms throughout the pause and 700 ms at time 2000 (1000
    // elapsed less 300 paused).
    const DWORD now = s.paused ? s.pausedSince : timeGetTime();
    // The cast keeps the difference in 32 bits, so it stays right when timeGetTime wraps to 0
    // between start and now.
    const uint64_t elapsed = static_cast<DWORD>(now - s.start);
    return elapsed > s.pausedMs ? elapsed - s.pausedMs : 0;
}

// Whether frame `index` (from 0) is due.
bool FrameDue(const MovieStream& s, uint32_t index) {
    if (s.paused) return false;
    // Multiplied before dividing, so rounding does not add up: at 66667 microseconds a frame,
    // frame 3 is due at 200001 / 1000 = 200 ms, where whole milliseconds a frame would give 198.
    return PlayedMs(s) >= uint64_t{index} * s.reader.FrameMicros() / 1000;
}

// Brings the picture to frame `index` (from 0), decoding in order.
void DecodeTo(MovieStream& s, uint32_t index) {
    index = std::min(index, s.reader.FrameCount() - 1);
    // Frames build on the picture before them, so going back means starting over. With frame 3
    // wanted, a next frame of 4 means it is already decoded and nothing is done; a next frame of 6
    // rewinds and decodes 0 to 3.
    if (s.reader.NextFrame() > index + 1) s.reader.Rewind();
    while (s.reader.NextFrame() <= index) s.reader.DecodeNext();
}

void SetPaused(MovieStream& s, bool pause) {
    // Asking twice changes nothing; a second pause must not move pausedSince, or the time already
    // paused would count as played.
    if (pause == s.paused) return;
    if (pause) {
        s.pausedSince = timeGetTime();
        s.paused = true;
        if (s.sound) AIL_stop_sample(s.sound);
    } else {
        s.pausedMs += static_cast<DWORD>(timeGetTime() - s.pausedSince);
        s.paused = false;
        if (s.sound) AIL_resume_sample(s.sound);
    }
}

// A Smacker-style handle tells of the palette of the frame it decodes next.
void AnnouncePalette(HSMACK smack) {
    // Runs on opening and after each step of FrameNum, so the caller can take the palette before
    // decoding. Without a new one, Palette keeps the colours last announced.
    const uint8_t* palette = smack->stream->reader.FramePalette(smack->FrameNum);
    smack->NewPalette = palette ? 1 : 0;
    if (palette) std::memcpy(smack->Palette, palette, sizeof smack->Palette);
}

}  // namespace

// --- Bink-style calls -------------------------------------------------------------

int32_t BinkOpenMiles(HDIGDRIVER driver) { return driver ? 1 : 0; }

int32_t BinkSetSoundSystem(BinkSoundOpener opener, HDIGDRIVER driver) {
    St().opener = opener;
    St().driver = driver;
    return opener && opener(driver) ? 1 : 0;
}

HBINK BinkOpen(const char* path, uint32_t) {
    MovieStream* stream = OpenStream(path, /*withSound=*/true);
    if (!stream) return nullptr;
    auto* bink = new BinkMovie{};
    bink->Width = static_cast<uint32_t>(stream->reader.Width());
    bink->Height = static_cast<uint32_t>(stream->reader.Height());
    bink->Frames = stream->reader.FrameCount();
    // Counted from 1, while the reader counts from 0; BinkWait and BinkDoFrame subtract 1.
    bink->FrameNum = 1;
    bink->stream = stream;
    return bink;
}

// The pointer leads into the shared error text and holds only until the next failed open replaces
// it.
const char* BinkGetError() { return St().error.c_str(); }

int32_t BinkWait(HBINK bink) {
    if (!bink) return 0;
    return FrameDue(*bink->stream, bink->FrameNum - 1) ? 0 : 1;
}

int32_t BinkDoFrame(HBINK bink) {
    if (!bink) return 1;
    DecodeTo(*bink->stream, bink->FrameNum - 1);
    return 0;
}

void BinkNextFrame(HBINK bink) {
    // Stays on the last frame instead of passing it, so the caller must notice the end by
    // comparing FrameNum with Frames.
    if (bink && bink->FrameNum < bink->Frames) ++bink->FrameNum;
}

int32_t BinkPause(HBINK bink, int32_t pause) {
    if (!bink) return 0;
    SetPaused(*bink->stream, pause != 0);
    return pause;
}

int32_t BinkCopyToBuffer(HBINK bink, void* dest, int32_t destPitch, uint32_t destHeight, uint32_t x, uint32_t y,
                         uint32_t flags) {
    if (!bink || !dest || flags != BINKSURFACE565 || destPitch <= 0) return 1;
    // The caps keep a huge unsigned value from turning negative in the signed cast. The row width
    // comes from the pitch, as a 16-bit pixel takes two bytes: 1600 bytes give 800 pixels.
    bink->stream->reader.ToRgb565(static_cast<uint16_t*>(dest), destPitch, destPitch / 2,
                                  static_cast<int32_t>(std::min<uint32_t>(destHeight, kMovieMaxHeight * 4)),
                                  static_cast<int32_t>(std::min<uint32_t>(x, kMovieMaxWidth * 4)),
                                  static_cast<int32_t>(std::min<uint32_t>(y, kMovieMaxHeight * 4)));
    return 0;
}

int32_t BinkGetRects(HBINK bink, uint32_t) {
    if (!bink) return 0;
    // Describes the last frame decoded, so BinkDoFrame comes first; before any decoding the
    // rectangle is empty and the answer 0.
    const MovieRect r = bink->stream->reader.Changed();
    if (r.width <= 0 || r.height <= 0) return 0;
    bink->FrameRects[0] = BinkRect{r.left, r.top, r.width, r.height};
    return 1;
}

void BinkClose(HBINK bink) {
    if (!bink) return;
    CloseStream(bink->stream);
    delete bink;
}

HBINKBUFFER BinkBufferOpen(HWND window, uint32_t width, uint32_t height, uint32_t) {
    if (width < 1 || height < 1 || width > kMovieMaxWidth || height > kMovieMaxHeight) return nullptr;
    auto* buffer = new BinkBufferRecord{};
    buffer->Width = width;
    buffer->Height = height;
    buffer->SurfaceType = BINKSURFACE565;
    buffer->window = window;
    buffer->pixels = new uint16_t[static_cast<size_t>(width) * height]();
    return buffer;
}

void BinkBufferSetOffset(HBINKBUFFER buffer, int32_t x, int32_t y) {
    if (!buffer) return;
    buffer->WindowX = x;
    buffer->WindowY = y;
}

int32_t BinkBufferCheckWinPos(HBINKBUFFER buffer, int32_t*, int32_t*) { return buffer ? 1 : 0; }

int32_t BinkBufferLock(HBINKBUFFER buffer) {
    if (!buffer || buffer->locked) return 0;
    buffer->locked = true;
    buffer->Buffer = buffer->pixels;
    buffer->BufferPitch = static_cast<int32_t>(buffer->Width * 2);
    return 1;
}

int32_t BinkBufferUnlock(HBINKBUFFER buffer) {
    if (!buffer || !buffer->locked) return 0;
    buffer->locked = false;
    buffer->Buffer = nullptr;
    return 1;
}

void BinkBufferBlit(HBINKBUFFER buffer, const BinkRect* rects, uint32_t count) {
    if (!buffer) return;
    // Null rects mean the whole buffer, whatever count says. Pixels are read through the buffer's
    // own pointer, so a blit works whether or not it is locked.
    const BinkRect whole{0, 0, static_cast<int32_t>(buffer->Width), static_cast<int32_t>(buffer->Height)};
    if (!rects) {
        rects = &whole;
        count = 1;
    }
    detail::PaintPrimary([&](uint16_t* pixels, int width, int height, int pitchBytes) {
        for (uint32_t i = 0; i < count; ++i) {
            // The rectangle within the buffer, then within the picture.
            const int64_t bx0 = std::max(0, rects[i].Left);
            const int64_t by0 = std::max(0, rects[i].Top);
            const int64_t bx1 = std::min<int64_t>(buffer->Width, int64_t{rects[i].Left} + rects[i].Width);
            const int64_t by1 = std::min<int64_t>(buffer->Height, int64_t{rects[i].Top} + rects[i].Height);
            // Shifts the picture's edges into buffer coordinates. At WindowX 700 on an 800 wide
            // picture x1 is at most 100, so a 320 wide buffer shows its first 100 columns; at
            // WindowX -20 x0 is at least 20. The 64-bit sums cannot overflow at extreme offsets.
            const int64_t x0 = std::max<int64_t>(bx0, -int64_t{buffer->WindowX});
            const int64_t y0 = std::max<int64_t>(by0, -int64_t{buffer->WindowY});
            const int64_t x1 = std::min<int64_t>(bx1, int64_t{width} - buffer->WindowX);
            const int64_t y1 = std::min<int64_t>(by1, int64_t{height} - buffer->WindowY);
            if (x0 >= x1 || y0 >= y1) continue;
            for (int64_t y = y0; y < y1; ++y) {
                const uint16_t* from = buffer->pixels + y * buffer->Width + x0;
                uint16_t* to = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                                           (y + buffer->WindowY) * pitchBytes) +
                               x0 + buffer->WindowX;
                std::memcpy(to, from, static_cast<size_t>(x1 - x0) * sizeof(uint16_t));
            }
        }
    });
}

void BinkBufferClose(HBINKBUFFER buffer) {
    if (!buffer) return;
    delete[] buffer->pixels;
    delete buffer;
}

// --- Smacker-style calls ------------------------------------------------------------

HSMACK SmackOpen(const char* path, uint32_t flags, int32_t) {
    MovieStream* stream = OpenStream(path, (flags & SMACKTRACKS) != 0);
    if (!stream) return nullptr;
    auto* smack = new SmackMovie{};
    smack->Width = static_cast<uint32_t>(stream->reader.Width());
    smack->Height = static_cast<uint32_t>(stream->reader.Height());
    smack->Frames = stream->reader.FrameCount();
    smack->stream = stream;
    AnnouncePalette(smack);
    return smack;
}

uint32_t SmackWait(HSMACK smack) {
    if (!smack) return 0;
    return FrameDue(*smack->stream, smack->FrameNum) ? 0 : 1;
}

void SmackToBuffer(HSMACK smack, uint32_t left, uint32_t top, uint32_t pitch, uint32_t height, void* buffer, uint32_t) {
    if (!smack) return;
    // Only noted here; SmackDoFrame writes through it, so the buffer must still be valid at each
    // such call. A null buffer makes SmackDoFrame decode without drawing.
    smack->target = static_cast<uint8_t*>(buffer);
    smack->targetLeft = left;
    smack->targetTop = top;
    smack->targetPitch = pitch;
    smack->targetHeight = height;
}

uint32_t SmackDoFrame(HSMACK smack) {
    if (!smack) return 1;
    MovieReader& reader = smack->stream->reader;
    DecodeTo(*smack->stream, smack->FrameNum);
    if (smack->target && smack->targetPitch >= 2 && smack->targetPitch <= 0x7FFFFFFF) {
        const auto pitch = static_cast<int32_t>(smack->targetPitch);
        // Only what the frame changed is written, so the rest of the picture must still stand in
        // the buffer from earlier frames; a palette or key frame covers it whole.
        const MovieRect changed = reader.Changed();
        reader.RectToRgb565(changed, reinterpret_cast<uint16_t*>(smack->target), pitch, pitch / 2,
                            static_cast<int32_t>(std::min<uint32_t>(smack->targetHeight, kMovieMaxHeight * 4)),
                            static_cast<int32_t>(std::min<uint32_t>(smack->targetLeft, kMovieMaxWidth * 4)),
                            static_cast<int32_t>(std::min<uint32_t>(smack->targetTop, kMovieMaxHeight * 4)));
    }
    return 0;
}

void SmackNextFrame(HSMACK smack) {
    if (!smack || smack->FrameNum + 1 >= smack->Frames) return;
    ++smack->FrameNum;
    AnnouncePalette(smack);
}

void SmackClose(HSMACK smack) {
    if (!smack) return;
    CloseStream(smack->stream);
    delete smack;
}

}  // namespace plat
