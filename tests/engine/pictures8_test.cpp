// The picture readers on small hand-made pictures of each format (IFF ILBM
// of two planes, PBM packed with ByteRun1, PCX of 256 colours, GIF plain and
// interlaced), and every one of them cut short or with a size out of range
// refused with a reason.
#include "engine/pictures8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The 4 x 3 picture every test file holds.
const std::vector<uint8_t> kPixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};

// IFF stores numbers high byte first: a width of 4 goes in as 0, 4.
void Be16(std::vector<uint8_t>& f, int v) {
    f.push_back(static_cast<uint8_t>(v >> 8));
    f.push_back(static_cast<uint8_t>(v));
}
void Be32(std::vector<uint8_t>& f, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) f.push_back(static_cast<uint8_t>(v >> s));
}
void Le16(std::vector<uint8_t>& f, int v) {
    f.push_back(static_cast<uint8_t>(v));
    f.push_back(static_cast<uint8_t>(v >> 8));
}
// The id has to hold four characters, as exactly four are copied. The size written is that of the
// body alone; the pad byte after an odd body is left out of it, as IFF asks, and keeps the next
// chunk on an even offset.
void Chunk(std::vector<uint8_t>& f, const char* id, const std::vector<uint8_t>& body) {
    f.insert(f.end(), id, id + 4);
    Be32(f, static_cast<uint32_t>(body.size()));
    f.insert(f.end(), body.begin(), body.end());
    if (body.size() % 2) f.push_back(0);
}

std::vector<uint8_t> Iff(bool pbm) {
    std::vector<uint8_t> bmhd;
    Be16(bmhd, 4);
    Be16(bmhd, 3);
    Be16(bmhd, 0);
    Be16(bmhd, 0);
    bmhd.push_back(pbm ? 8 : 2);  // planes
    bmhd.push_back(0);            // no mask
    bmhd.push_back(pbm ? 1 : 0);  // ByteRun1 for the PBM
    bmhd.push_back(0);
    bmhd.resize(20, 0);
    std::vector<uint8_t> cmap;
    for (int i = 0; i < 4; ++i) cmap.insert(cmap.end(), {static_cast<uint8_t>(i * 60), 0, 0});
    std::vector<uint8_t> body;
    for (int y = 0; y < 3; ++y) {
        const uint8_t* row = kPixels.data() + y * 4;
        if (pbm) {
            // Literals of the row's 4 pixels, or a repeat when they pair up.
            if (row[0] == row[1] && row[2] == row[3]) {
                // In ByteRun1 a negative count n repeats the next byte 1 - n times, so -1 gives
                // two. The last row 1 1 2 2 becomes FF 01 FF 02, the one row that takes this
                // branch.
                body.insert(body.end(), {static_cast<uint8_t>(-1), row[0], static_cast<uint8_t>(-1), row[2]});
            } else {
                // A count n from 0 up is followed by n + 1 literal bytes, so 3 stands for four
                // pixels.
                body.push_back(3);
                body.insert(body.end(), row, row + 4);
            }
        } else {
            // Plane p gathers bit p of the row's pixels, the leftmost in the top bit. Row 0 1 2 3
            // gives 0x50 for plane 0 (columns 1 and 3) and 0x30 for plane 1 (columns 2 and 3).
            for (int p = 0; p < 2; ++p) {
                uint8_t bits = 0;
                for (int x = 0; x < 4; ++x) {
                    if (row[x] & (1 << p)) bits |= static_cast<uint8_t>(0x80 >> x);
                }
                // ILBM rows fill whole 16-bit words, so four pixels still take two bytes in a
                // plane.
                body.insert(body.end(), {bits, 0});
            }
        }
    }
    std::vector<uint8_t> form;
    form.insert(form.end(), pbm ? "PBM " : "ILBM", (pbm ? "PBM " : "ILBM") + 4);
    Chunk(form, "BMHD", bmhd);
    Chunk(form, "CMAP", cmap);
    Chunk(form, "BODY", body);
    std::vector<uint8_t> f;
    Chunk(f, "FORM", form);
    return f;
}

std::vector<uint8_t> Pcx() {
    std::vector<uint8_t> f = {10, 5, 1, 8};
    Le16(f, 0);
    Le16(f, 0);
    Le16(f, 3);
    Le16(f, 2);
    f.resize(65, 0);
    f.push_back(1);  // one plane
    Le16(f, 4);      // bytes per line
    f.resize(128, 0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t v = kPixels[static_cast<size_t>(y * 4 + x)];
            // A byte with its top two bits set is a run count in PCX, so 0xC2 means two. Pixels
            // below 0xC0 can go in as they are. The last row becomes 1, 1, C2, 2.
            if (x == 2 && v == kPixels[static_cast<size_t>(y * 4 + 3)]) {
                f.insert(f.end(), {0xC2, v});  // a run of two
                break;
            }
            f.push_back(v);
        }
    }
    // The value 12 marks the 768 palette bytes that end the file. Entries from 5 on wrap (5 * 60 =
    // 300 is stored as 44), which the picture does not use.
    f.push_back(12);
    for (int i = 0; i < 256; ++i) f.insert(f.end(), {static_cast<uint8_t>(i * 60), 0, 0});
    return f;
}

// Codes of 3 bits, a clear code after every two, so the code size stays 3.
std::vector<uint8_t> GifCodes(const std::vector<uint8_t>& indexes) {
    std::vector<int> codes = {4};
    for (size_t i = 0; i < indexes.size(); ++i) {
        // After a clear the decoder adds a table entry with each code but the first. Codes 4 and 5
        // are taken, so two indexes add entry 6 and stay short of 8, where codes would grow to 4
        // bits.
        if (i > 0 && i % 2 == 0) codes.push_back(4);
        codes.push_back(indexes[i]);
    }
    codes.push_back(5);
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int have = 0;
    for (int c : codes) {
        // Codes are packed from the low bit up. The first three, 4, 0 and 1, give 4 + (1 << 6) =
        // 0x44 as the first byte and leave one bit over.
        bits |= static_cast<uint32_t>(c) << have;
        have += 3;
        while (have >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            have -= 8;
        }
    }
    if (have > 0) out.push_back(static_cast<uint8_t>(bits));
    return out;
}

std::vector<uint8_t> Gif(bool interlaced) {
    std::vector<uint8_t> f = {'G', 'I', 'F', '8', '9', 'a'};
    Le16(f, 4);
    Le16(f, 3);
    f.insert(f.end(), {0x81, 0, 0});  // a table of 4 colours
    for (int i = 0; i < 4; ++i) f.insert(f.end(), {static_cast<uint8_t>(i * 60), 0, 0});
    f.insert(f.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // an extension, skipped
    f.push_back(0x2C);
    Le16(f, 0);
    Le16(f, 0);
    Le16(f, 4);
    Le16(f, 3);
    f.push_back(interlaced ? 0x40 : 0);
    f.push_back(2);
    // Interlaced rows are stored 0, 2, 1.
    std::vector<uint8_t> stored = kPixels;
    if (interlaced) {
        stored.assign(kPixels.begin(), kPixels.begin() + 4);
        stored.insert(stored.end(), kPixels.begin() + 8, kPixels.end());
        stored.insert(stored.end(), kPixels.begin() + 4, kPixels.begin() + 8);
    }
    const std::vector<uint8_t> codes = GifCodes(stored);
    f.push_back(static_cast<uint8_t>(codes.size()));
    f.insert(f.end(), codes.begin(), codes.end());
    f.insert(f.end(), {0, 0x3B});
    return f;
}

TEST(Pictures8, EachFormatReadsThePictureAndItsPalette) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    const Case cases[] = {
        {"ILBM", Iff(false)}, {"PBM", Iff(true)}, {"PCX", Pcx()}, {"GIF", Gif(false)}, {"interlaced GIF", Gif(true)}};
    for (const Case& c : cases) {
        Bitmap8 bitmap{};
        uint8_t palette[768] = {};
        const char* why = ReadPicture8(c.file.data(), c.file.size(), &bitmap, palette);
        ASSERT_EQ(why, nullptr) << c.name << ": " << why;
        EXPECT_EQ(bitmap.widthM1, 3) << c.name;
        EXPECT_EQ(bitmap.heightM1, 2) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(bitmap.pixels, bitmap.pixels + 12), kPixels) << c.name;
        EXPECT_EQ(palette[3 * 3], 180) << c.name;
        FreeBitmap8(&bitmap);
    }
}

TEST(Pictures8, CutOrOversizedPicturesAreRefused) {
    for (const auto& file : {Iff(false), Iff(true), Pcx(), Gif(false)}) {
        // Lengths from 0 to one less than the whole are tried, so the cut falls in headers,
        // palettes and pixels alike.
        for (size_t n = 0; n < file.size(); ++n) {
            Bitmap8 bitmap{};
            uint8_t palette[768];
            const char* why = ReadPicture8(file.data(), n, &bitmap, palette);
            if (why == nullptr) {
                // Only the trailer's last bytes or padding may go unread.
                EXPECT_GE(n, file.size() - 2) << "a picture cut to " << n << " bytes was read";
                FreeBitmap8(&bitmap);
            }
        }
    }
    std::vector<uint8_t> wide = Gif(false);
    // Bytes 38 and 39 are the image descriptor's width, low byte first: 0x2004 is 8196. The file
    // is otherwise whole, so the size alone has to cause the refusal.
    wide[39] = 0x20;  // the image is 8196 wide
    Bitmap8 bitmap{};
    uint8_t palette[768];
    const char* why = ReadPicture8(wide.data(), wide.size(), &bitmap, palette);
    ASSERT_NE(why, nullptr);
    EXPECT_NE(std::string(why).find("out of range"), std::string::npos) << why;
}

}  // namespace
