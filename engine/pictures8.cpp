// The picture readers.
#include "engine/pictures8.h"

#include "foundation/memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Turns the bytes of a picture file into an 8-bit bitmap and a 768-byte palette. ReadPicture8
// picks a reader by the first bytes; each reader checks its header, gets its pixels from NewBitmap
// and returns null on success or a fixed string as the reason. The IFF and PCX readers allocate
// first and unpack line by line through a scratch row, so a later failure has to free the bitmap.
// The GIF reader decodes the whole image before it allocates and has nothing to free. The palette
// may already be changed when a reader fails.
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
// Most significant byte first, as IFF stores its numbers: 00 00 01 02 gives 258. The first three
// bytes are widened before shifting, so a high top byte never reaches a sign bit.
uint32_t Be32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
// Least significant byte first, as PCX and GIF store theirs: 40 01 (hex) gives 320.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// A new bitmap of w x h filled with `fill`; null when the size is refused.
const char* NewBitmap(int32_t w, int32_t h, uint8_t fill, Bitmap8* out) {
    // Null means success here too. The sides are checked before they are multiplied: 4096 x 4096
    // is 16,777,216, which fits an int32_t. A refusal leaves *out untouched.
    if (w < 1 || h < 1 || w > kPicture8MaxSide || h > kPicture8MaxSide) return "the picture's size is out of range";
    auto* pixels = static_cast<uint8_t*>(MemAlloc(static_cast<uint32_t>(w * h), __LINE__, __FILE__));
    if (pixels == nullptr) return "no memory for the picture";
    // The fill shows wherever a reader writes no pixel. Bitmap8 holds each side less one, so a
    // picture 320 wide is stored with 319.
    std::memset(pixels, fill, static_cast<size_t>(w) * h);
    *out = Bitmap8{pixels, w - 1, h - 1};
    return nullptr;
}

// Unpacks ByteRun1 into `out` (exactly out.size() bytes) from data[*at..end);
// false when the data ends first or a run passes the output.
bool ByteRun1(const uint8_t* data, size_t end, size_t* at, uint8_t* out, size_t count) {
    size_t n = 0;
    while (n < count) {
        if (*at >= end) return false;
        // The code is signed. 0 to 127 copies the next code + 1 bytes, -1 to -127 repeats the next
        // byte 1 - code times, and -128 does nothing. So 02 A B C FE D unpacks to A B C D D D: 2
        // copies three bytes, FE is -2 and repeats D three times.
        const auto code = static_cast<int8_t>(data[(*at)++]);
        if (code >= 0) {
            const size_t len = static_cast<size_t>(code) + 1;
            // Both tests compare against what is left instead of adding to a position, and neither
            // difference can go below zero, since n < count and *at <= end hold here.
            if (len > count - n || len > end - *at) return false;
            std::memcpy(out + n, data + *at, len);
            *at += len;
            n += len;
        } else if (code != -128) {
            const size_t len = static_cast<size_t>(-code) + 1;
            if (len > count - n || *at >= end) return false;
            std::memset(out + n, data[(*at)++], len);
            n += len;
        }
    }
    return true;
}

}  // namespace

// Afterwards the bitmap has no stale pointer, and sides of -1, which read as a width and height of
// zero.
void FreeBitmap8(Bitmap8* bitmap) {
    if (bitmap == nullptr) return;
    MemFree(bitmap->pixels);
    *bitmap = Bitmap8{nullptr, -1, -1};
}

const char* ReadPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768) {
    // Four bytes are enough for the signature tests below; each reader checks for its own longer
    // header and for null outputs.
    if (data == nullptr || size < 4) return "the file is too short for a picture";
    if (std::memcmp(data, "FORM", 4) == 0) return ReadIffPicture8(data, size, out, palette768);
    if (std::memcmp(data, "GIF8", 4) == 0) return ReadGifPicture8(data, size, out, palette768);
    if (data[0] == 10) return ReadPcxPicture8(data, size, out, palette768);
    return "the file is no picture this reader knows";
}

// --- IFF ILBM and PBM -------------------------------------------------------------

const char* ReadIffPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768) {
    if (out == nullptr || palette768 == nullptr) return "nowhere to read the picture into";
    if (size < 12 || std::memcmp(data, "FORM", 4) != 0) return "the file is not an IFF form";
    const bool pbm = std::memcmp(data + 8, "PBM ", 4) == 0;
    if (!pbm && std::memcmp(data + 8, "ILBM", 4) != 0) return "the form is neither ILBM nor PBM";
    // The form's length leaves out its first eight bytes, so they are added back. A length of 100
    // ends at 108 in a 200-byte file, but at 90 in a 90-byte one. Bytes after the form are
    // ignored.
    const size_t end = std::min<size_t>(size, uint64_t{Be32(data + 4)} + 8);
    const uint8_t* bmhd = nullptr;
    const uint8_t* body = nullptr;
    size_t bodySize = 0;
    // Cleared first, so a short or absent CMAP leaves the remaining colours black.
    std::memset(palette768, 0, 768);
    for (size_t at = 12; at + 8 <= end;) {
        const uint32_t len = Be32(data + at + 4);
        const size_t start = at + 8;
        if (len > end - start) return "a chunk runs past the form's end";
        if (std::memcmp(data + at, "BMHD", 4) == 0) {
            if (len < 20) return "the bitmap header is too short";
            bmhd = data + start;
        } else if (std::memcmp(data + at, "CMAP", 4) == 0) {
            // Only whole colours are copied, 256 at most: a length of 50 copies 48 bytes.
            std::memcpy(palette768, data + start, std::min<size_t>(size_t{len} / 3 * 3, 768));
        } else if (std::memcmp(data + at, "BODY", 4) == 0) {
            body = data + start;
            bodySize = len;
        }
        // Chunks start on even offsets. An odd length is followed by a pad byte that the length
        // does not count, so 5 bytes take 6.
        at = start + len + (len & 1);
    }
    // Checked after the whole scan, so the chunks may come in any order; if one repeats, the last
    // counts.
    if (bmhd == nullptr || body == nullptr) return "the form has no bitmap header or no body";
    const int32_t w = Be16(bmhd), h = Be16(bmhd + 2);
    const int planes = bmhd[8], masking = bmhd[9], compression = bmhd[10];
    if (compression > 1) return "the body's compression is unknown";
    // Each plane supplies one bit of an 8-bit pixel, hence at most eight. PBM stores whole bytes
    // and its plane count is not used.
    if (!pbm && (planes < 1 || planes > 8)) return "the picture's plane count is out of range";
    // The zero fill matters for ILBM, whose planes are ORed into the pixels.
    if (const char* why = NewBitmap(w, h, 0, out)) return why;
    // PBM rows are padded to an even byte count, and each ILBM plane row to 16 bits: a width of 21
    // takes 22 bytes in PBM, a width of 20 takes 4 bytes per plane in ILBM.
    const size_t rowBytes = pbm ? static_cast<size_t>(w + (w & 1)) : static_cast<size_t>((w + 15) / 16 * 2);
    // Masking 1 stores an extra mask row after the planes of every line. It is read to keep the
    // position right, then dropped by the p < planes test.
    const int rowsPerLine = pbm ? 1 : planes + (masking == 1 ? 1 : 0);
    std::vector<uint8_t> line(rowBytes);
    // Carries on through all rows, since the body is one continuous stream.
    size_t at = 0;
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = out->pixels + static_cast<size_t>(y) * w;
        for (int p = 0; p < rowsPerLine; ++p) {
            if (compression == 1) {
                // Each row is unpacked by itself, so a run that crosses the end of a row is
                // refused.
                if (!ByteRun1(body, bodySize, &at, line.data(), rowBytes)) {
                    FreeBitmap8(out);
                    return "the body ends before the picture";
                }
            } else {
                if (rowBytes > bodySize - std::min(at, bodySize)) {
                    FreeBitmap8(out);
                    return "the body ends before the picture";
                }
                std::memcpy(line.data(), body + at, rowBytes);
                at += rowBytes;
            }
            if (pbm) {
                std::memcpy(row, line.data(), static_cast<size_t>(w));
            } else if (p < planes) {
                for (int32_t x = 0; x < w; ++x) {
                    // The leftmost pixel is the top bit of its byte, and plane p supplies bit p of
                    // the index. Pixel 10 is tested in byte 1 with 0x20; if set in planes 0 and 2
                    // only, its index becomes 5.
                    if (line[static_cast<size_t>(x) / 8] & (0x80 >> (x % 8))) row[x] |= static_cast<uint8_t>(1 << p);
                }
            }
        }
    }
    return nullptr;
}

// --- PCX -----------------------------------------------------------------------------

const char* ReadPcxPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768) {
    if (out == nullptr || palette768 == nullptr) return "nowhere to read the picture into";
    constexpr size_t kHeader = 128;
    // The smallest file is the 128-byte header plus the 769 palette bytes at the end.
    if (size < kHeader + 769 || data[0] != 10) return "the file is not a PCX picture";
    if (data[2] != 1 || data[3] != 8 || data[65] != 1) return "only 256-colour PCX pictures are read";
    // The header stores inclusive corners, so 0 to 319 is 320 wide. Reversed corners give zero or
    // less, which NewBitmap refuses.
    const int32_t w = Le16(data + 8) - Le16(data + 4) + 1;
    const int32_t h = Le16(data + 10) - Le16(data + 6) + 1;
    const size_t bytesPerLine = Le16(data + 66);
    if (bytesPerLine < static_cast<size_t>(std::max(w, 0))) return "the picture's lines are shorter than it is wide";
    // The palette is found from the file's end: a marker byte of 12, then 768 bytes. Its offset
    // also bounds the pixel data, so colours are never decoded as pixels.
    const size_t paletteAt = size - 769;
    if (data[paletteAt] != 12) return "the picture has no 256-colour palette";
    if (const char* why = NewBitmap(w, h, 0, out)) return why;
    std::memcpy(palette768, data + paletteAt + 1, 768);
    std::vector<uint8_t> line(bytesPerLine);
    size_t at = kHeader;
    for (int32_t y = 0; y < h; ++y) {
        size_t n = 0;
        while (n < bytesPerLine) {
            if (at >= paletteAt) {
                FreeBitmap8(out);
                return "the picture's data ends before its last line";
            }
            const uint8_t b = data[at++];
            // A byte with both top bits set holds a count in its low six bits, and the next byte
            // is the value: C5 07 gives five 7s. Anything lower is a single pixel.
            if (b >= 0xC0) {
                if (at >= paletteAt) {
                    FreeBitmap8(out);
                    return "the picture's data ends before its last line";
                }
                // A run longer than the rest of the line is cut there; the excess is not carried
                // into the next line.
                const size_t count = std::min<size_t>(b & 0x3F, bytesPerLine - n);
                std::memset(line.data() + n, data[at++], count);
                n += count;
            } else {
                line[n++] = b;
            }
        }
        // Lines can be stored wider than the picture; only the first w bytes are pixels.
        std::memcpy(out->pixels + static_cast<size_t>(y) * w, line.data(), static_cast<size_t>(w));
    }
    return nullptr;
}

// --- GIF -----------------------------------------------------------------------------

namespace {

// The image's data sub-blocks joined; false when they run past the file.
bool JoinSubBlocks(const uint8_t* data, size_t size, size_t* at, std::vector<uint8_t>* out) {
    // Each sub-block is a length byte and that many bytes, and a length of zero ends the chain.
    // With a null `out` the chain is only skipped.
    for (;;) {
        if (*at >= size) return false;
        const uint8_t len = data[(*at)++];
        if (len == 0) return true;
        if (len > size - *at) return false;
        if (out != nullptr) out->insert(out->end(), data + *at, data + *at + len);
        *at += len;
    }
}

// Decodes LZW codes into at most `count` indexes.
bool Lzw(const std::vector<uint8_t>& codes, int minSize, size_t count, std::vector<uint8_t>* out) {
    if (minSize < 2 || minSize > 8) return false;
    // With minSize 2 the literals are 0 to 3, clear is 4, stop is 5, the first table entry is 6,
    // and codes start 3 bits wide.
    const int clear = 1 << minSize, stop = clear + 1;
    std::vector<uint16_t> prefix(4096);
    std::vector<uint8_t> suffix(4096), stack;
    stack.reserve(4096);
    int size = minSize + 1, next = clear + 2, old = -1;
    uint8_t first = 0;
    uint32_t bits = 0;
    int have = 0;
    size_t at = 0;
    for (int i = 0; i < clear; ++i) suffix[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    while (out->size() < count) {
        while (have < size) {
            // Input that runs out here is a failure, because the output is still short. A stop
            // code ends early with success instead, and the caller fills the rest.
            if (at >= codes.size()) return out->size() == count;
            bits |= uint32_t{codes[at++]} << have;
            have += 8;
        }
        // Codes are packed from the lowest bit up, so the next code is always at the bottom of
        // `bits`.
        const int code = static_cast<int>(bits & ((1u << size) - 1));
        bits >>= size;
        have -= size;
        if (code == clear) {
            size = minSize + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == stop) break;
        // The first code after a clear must be a literal. It adds no table entry, as there is no
        // previous string to extend.
        if (old < 0) {
            if (code >= clear) return false;
            out->push_back(static_cast<uint8_t>(code));
            old = code;
            first = static_cast<uint8_t>(code);
            continue;
        }
        int c = code;
        if (code > next || (code == next && next >= 4096)) return false;
        // A code may name the entry about to be made: the previous string plus its own first
        // index. With minSize 2, codes 1 then 6 give 1, then 1 1, and entry 6 becomes 1 followed
        // by 1.
        if (code == next) {
            stack.push_back(first);
            c = old;
        }
        // The prefix chain yields the string last index first, so the stack turns it round.
        while (c >= clear) {
            if (stack.size() >= 4096) return false;
            stack.push_back(suffix[static_cast<size_t>(c)]);
            c = prefix[static_cast<size_t>(c)];
        }
        first = static_cast<uint8_t>(c);
        stack.push_back(first);
        while (!stack.empty() && out->size() < count) {
            out->push_back(stack.back());
            stack.pop_back();
        }
        stack.clear();
        // A full table stays as it is until a clear code. Otherwise the width grows once the next
        // entry needs another bit: at entry 8, from 3 bits to 4, and up to 12.
        if (next < 4096) {
            prefix[static_cast<size_t>(next)] = static_cast<uint16_t>(old);
            suffix[static_cast<size_t>(next)] = first;
            ++next;
            if (next == (1 << size) && size < 12) ++size;
        }
        old = code;
    }
    return true;
}

}  // namespace

const char* ReadGifPicture8(const uint8_t* data, size_t size, Bitmap8* out, uint8_t* palette768) {
    if (out == nullptr || palette768 == nullptr) return "nowhere to read the picture into";
    if (size < 13 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
        return "the file is not a GIF picture";
    }
    const int32_t sw = Le16(data + 6), sh = Le16(data + 8);
    const uint8_t flags = data[10], background = data[11];
    std::memset(palette768, 0, 768);
    size_t at = 13;
    if (flags & 0x80) {
        // The low three bits give the table's size: 7 means 256 colours or 768 bytes, exactly the
        // palette; 0 means 2 colours.
        const size_t n = size_t{3} << ((flags & 7) + 1);
        if (n > size - at) return "the colour table runs past the file's end";
        std::memcpy(palette768, data + at, n);
        at += n;
    }
    for (;;) {
        if (at >= size) return "the file ends before an image";
        const uint8_t block = data[at++];
        if (block == 0x3B) return "the file holds no image";
        if (block == 0x21) {
            if (at >= size) return "an extension runs past the file's end";
            // Skips the extension's label; its contents are passed over and have no effect.
            ++at;
            if (!JoinSubBlocks(data, size, &at, nullptr)) return "an extension runs past the file's end";
            continue;
        }
        if (block != 0x2C) return "the file has an unknown block";
        if (size - at < 10) return "an image header runs past the file's end";
        const int32_t left = Le16(data + at), top = Le16(data + at + 2);
        const int32_t w = Le16(data + at + 4), h = Le16(data + at + 6);
        const uint8_t imageFlags = data[at + 8];
        at += 9;
        if (imageFlags & 0x80) {
            const size_t n = size_t{3} << ((imageFlags & 7) + 1);
            if (n > size - at) return "the colour table runs past the file's end";
            // An image's own colours replace the shared ones from the start; entries beyond a
            // shorter table keep their shared values.
            std::memcpy(palette768, data + at, n);
            at += n;
        }
        if (at >= size) return "the image's data runs past the file's end";
        const int minSize = data[at++];
        std::vector<uint8_t> codes;
        if (!JoinSubBlocks(data, size, &at, &codes)) return "the image's data runs past the file's end";
        // Tested before reserving, since header sides can reach 65,535 each.
        if (w < 1 || h < 1 || w > kPicture8MaxSide || h > kPicture8MaxSide) return "the picture's size is out of range";
        std::vector<uint8_t> indexes;
        indexes.reserve(static_cast<size_t>(w) * h);
        if (!Lzw(codes, minSize, static_cast<size_t>(w) * h, &indexes)) return "the image's data is damaged";
        indexes.resize(static_cast<size_t>(w) * h, background);
        // The bitmap has the size of the GIF's screen, not of the image, which may cover just part
        // of it.
        if (const char* why = NewBitmap(std::max(sw, 1), std::max(sh, 1), background, out)) return why;
        // The image's rows, in their interlaced order when marked.
        std::vector<int32_t> rows;
        if (imageFlags & 0x40) {
            // Interlaced rows come in four passes. For 10 rows the order is 0, 8, 4, 2, 6, 1, 3,
            // 5, 7, 9.
            for (const auto& [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
                for (int32_t r = start; r < h; r += step) rows.push_back(r);
            }
        } else {
            for (int32_t r = 0; r < h; ++r) rows.push_back(r);
        }
        const int32_t outW = out->widthM1 + 1, outH = out->heightM1 + 1;
        for (size_t i = 0; i < rows.size(); ++i) {
            const int32_t y = top + rows[i];
            // Skips instead of stopping: in interlaced order a later row can still lie on the
            // screen.
            if (y >= outH) continue;
            for (int32_t x = 0; x < w && left + x < outW; ++x) {
                out->pixels[static_cast<size_t>(y) * outW + left + x] = indexes[i * w + static_cast<size_t>(x)];
            }
        }
        return nullptr;
    }
}
