// The RIFF WAVE module: reading the format and data of valid files, refusing
// truncated, foreign and lying files with their codes, writing a file that
// reads back with its "fact" sample count, and copying "DISP" and "plst".
#include "engine/riff_wave.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>* b, uint16_t v) {
    b->push_back(static_cast<uint8_t>(v));
    b->push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>* b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutId(std::vector<uint8_t>* b, const char* id) { b->insert(b->end(), id, id + 4); }

// A chunk with its true size, or with the size it claims.
void Chunk(std::vector<uint8_t>* b, const char* id, const std::vector<uint8_t>& body, int64_t claimed = -1) {
    PutId(b, id);
    Put32(b, static_cast<uint32_t>(claimed >= 0 ? claimed : static_cast<int64_t>(body.size())));
    b->insert(b->end(), body.begin(), body.end());
    if (body.size() % 2) b->push_back(0);
}

// The 16 bytes of a PCM format record, with no count of extra bytes after them; a non-PCM test
// appends that itself. Block size and byte rate are derived: stereo of 16 bits gives 2 * 16 / 8 =
// 4 and at 44100 a rate of 176400.
std::vector<uint8_t> FmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
    std::vector<uint8_t> b;
    const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
    Put16(&b, tag);
    Put16(&b, channels);
    Put32(&b, rate);
    Put32(&b, rate * align);
    Put16(&b, align);
    Put16(&b, bits);
    return b;
}

// "RIFF" <size> "WAVE" and the chunks; the RIFF size is true unless claimed.
std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks, const char* form = "WAVE", int64_t claimed = -1) {
    std::vector<uint8_t> b;
    PutId(&b, "RIFF");
    // The size counts the four bytes of the form type as well as the chunks. The claim is 64 bits
    // wide so that a size such as 0xFFFFFFF0 stays positive and is not taken for the -1 that means
    // no claim.
    Put32(&b, static_cast<uint32_t>(claimed >= 0 ? claimed : static_cast<int64_t>(chunks.size() + 4)));
    PutId(&b, form);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

std::vector<uint8_t> Wave(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunks;
    Chunk(&chunks, "fmt ", fmt);
    Chunk(&chunks, "data", data);
    return Riff(chunks);
}

// Loads an image on construction and owns the two blocks the loader hands back. A copy would free
// them twice, so the tests hold one object for one load. After a refusal the pointers are null and
// still go to WaveFreeBlock, which therefore has to accept null.
struct Loaded {
    int32_t result = -2;
    uint32_t size = 0;
    WaveFormatEx* format = nullptr;
    uint8_t* data = nullptr;
    explicit Loaded(const std::vector<uint8_t>& image) {
        result = LoadWaveImage(image.data(), image.size(), &size, &format, &data);
    }
    ~Loaded() {
        WaveFreeBlock(format);
        WaveFreeBlock(data);
    }
    std::vector<uint8_t> Data() const {
        return data ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>{};
    }
};

TEST(RiffWaveRead, ReadsPcmFilesOfEveryLayout) {
    struct Case {
        const char* name;
        uint16_t channels;
        uint16_t bits;
        uint32_t rate;
    };
    const Case cases[] = {{"8-bit mono", 1, 8, 11025},
                          {"16-bit mono", 1, 16, 22050},
                          {"8-bit stereo", 2, 8, 22050},
                          {"16-bit stereo", 2, 16, 44100}};
    for (const Case& c : cases) {
        std::vector<uint8_t> data;
        // 37 frames: 37 bytes for 8-bit mono, up to 148 for 16-bit stereo. The odd 37 also gets a
        // pad byte in the file, which must not show up in the data read back.
        for (int i = 0; i < 37 * c.channels * c.bits / 8; ++i) data.push_back(static_cast<uint8_t>(i * 7));
        const Loaded w(Wave(FmtBody(1, c.channels, c.rate, c.bits), data));
        ASSERT_EQ(w.result, WAVE_OK) << c.name;
        EXPECT_EQ(w.format->formatTag, 1) << c.name;
        EXPECT_EQ(w.format->channels, c.channels) << c.name;
        EXPECT_EQ(w.format->samplesPerSec, c.rate) << c.name;
        EXPECT_EQ(w.format->bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(w.format->blockAlign, c.channels * c.bits / 8) << c.name;
        EXPECT_EQ(w.format->extraSize, 0) << c.name << ": a PCM record has no extra bytes";
        EXPECT_EQ(w.Data(), data) << c.name;
    }
}

TEST(RiffWaveRead, SkipsOtherChunksAndKeepsExtraFormatBytes) {
    std::vector<uint8_t> fmt = FmtBody(2, 1, 22050, 4);
    // A format other than PCM carries a count of extra bytes after the 16 fixed ones, then those
    // bytes: 16 + 2 + 4 = 22 in this chunk.
    Put16(&fmt, 4);
    for (uint8_t x : {9, 8, 7, 6}) fmt.push_back(x);
    std::vector<uint8_t> chunks;
    Chunk(&chunks, "LIST", {'I', 'N', 'F', 'O', 1, 2, 3});  // odd: a pad byte follows
    Chunk(&chunks, "fmt ", fmt);
    Chunk(&chunks, "fact", {1, 0, 0, 0});
    Chunk(&chunks, "data", {1, 2, 3});
    const Loaded w(Riff(chunks));
    ASSERT_EQ(w.result, WAVE_OK) << WaveResultText(w.result);
    EXPECT_EQ(w.format->formatTag, 2);
    ASSERT_EQ(w.format->extraSize, 4);
    // The extra bytes lie straight behind the record in the same block, so freeing format releases
    // them too.
    const auto* extra = reinterpret_cast<const uint8_t*>(w.format) + sizeof(WaveFormatEx);
    EXPECT_EQ(std::vector<uint8_t>(extra, extra + 4), (std::vector<uint8_t>{9, 8, 7, 6}));
    EXPECT_EQ(w.Data(), (std::vector<uint8_t>{1, 2, 3}));
}

TEST(RiffWaveRead, RefusesTruncatedForeignAndLyingFiles) {
    const std::vector<uint8_t> pcm = FmtBody(1, 1, 22050, 16);
    const std::vector<uint8_t> samples(100, 0x11);
    std::vector<uint8_t> valid = Wave(pcm, samples);

    // One byte short of the smallest format record, while the chunk itself is well formed.
    std::vector<uint8_t> fmt15(pcm.begin(), pcm.begin() + 15);
    std::vector<uint8_t> nonPcmNoCount = FmtBody(2, 1, 22050, 4);
    std::vector<uint8_t> nonPcmShortExtra = FmtBody(2, 1, 22050, 4);
    Put16(&nonPcmShortExtra, 10);  // ten extra bytes claimed, two present
    Put16(&nonPcmShortExtra, 0);

    std::vector<uint8_t> noFmt;
    Chunk(&noFmt, "data", samples);
    std::vector<uint8_t> noData;
    Chunk(&noData, "fmt ", pcm);
    std::vector<uint8_t> dataLies;
    Chunk(&dataLies, "fmt ", pcm);
    Chunk(&dataLies, "data", samples, 0x7FFFFFF0);
    std::vector<uint8_t> fmtLies;
    Chunk(&fmtLies, "fmt ", pcm, 5000);
    Chunk(&fmtLies, "data", samples);
    std::vector<uint8_t> dataPastRiff;  // the data chunk claims more than the RIFF chunk holds
    Chunk(&dataPastRiff, "fmt ", pcm);
    Chunk(&dataPastRiff, "data", samples, 120);
    // The RIFF size given is the true 136, so that chunk ends at byte 144. The data starts at 44
    // and claims 120 bytes, up to 164, which is just the length of the file after the 20 added
    // zeros. The RIFF bound is what has to refuse it.
    std::vector<uint8_t> riffTooShort = Riff(dataPastRiff, "WAVE", static_cast<int64_t>(dataPastRiff.size() + 4));
    riffTooShort.resize(riffTooShort.size() + 20, 0);  // the file itself holds the bytes; the RIFF chunk does not

    struct Case {
        const char* name;
        std::vector<uint8_t> image;
        int32_t expected;
    };
    const Case cases[] = {
        {"empty", {}, WAVE_ERR_NOT_WAVE},
        {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, WAVE_ERR_NOT_WAVE},
        {"RIFF of another form", Riff({}, "AVI "), WAVE_ERR_NOT_WAVE},
        {"a 15-byte fmt chunk", Wave(fmt15, samples), WAVE_ERR_NOT_WAVE},
        {"non-PCM without its extra count", Wave(nonPcmNoCount, samples), WAVE_ERR_BAD_FORMAT},
        {"non-PCM extra bytes missing", Wave(nonPcmShortExtra, samples), WAVE_ERR_NOT_WAVE},
        {"no fmt chunk", Riff(noFmt), RIFF_ERR_CHUNK_NOT_FOUND},
        {"no data chunk", Riff(noData), RIFF_ERR_CHUNK_NOT_FOUND},
        {"truncated in the data", std::vector<uint8_t>(valid.begin(), valid.end() - 30), WAVE_ERR_DATA_SHORT},
        {"truncated in a header", std::vector<uint8_t>(valid.begin(), valid.begin() + 6), WAVE_ERR_NOT_WAVE},
        {"RIFF size past the file", Riff(noData, "WAVE", 0xFFFFFFF0), WAVE_ERR_DATA_SHORT},
        {"data size past the file", Riff(dataLies), WAVE_ERR_DATA_SHORT},
        {"fmt size past the file", Riff(fmtLies), WAVE_ERR_DATA_SHORT},
        {"data size past its RIFF chunk", riffTooShort, WAVE_ERR_DATA_SHORT},
    };
    for (const Case& c : cases) {
        const Loaded w(c.image);
        EXPECT_EQ(w.result, c.expected) << c.name << ": " << WaveResultText(w.result);
        // A refusal leaves nothing for the caller to free, even where the format chunk is sound
        // and the data chunk is the one at fault.
        EXPECT_EQ(w.format, nullptr) << c.name;
        EXPECT_EQ(w.data, nullptr) << c.name;
        EXPECT_EQ(w.size, 0u) << c.name;
    }

    uint32_t size = 0;
    WaveFormatEx* format = nullptr;
    uint8_t* data = nullptr;
    EXPECT_EQ(LoadWaveFile("no\\such\\file.wav", &size, &format, &data), WAVE_ERR_CANNOT_OPEN);
    EXPECT_EQ(format, nullptr);
}

TEST(RiffWaveRead, ReadsTheDataInPiecesThroughTheBuffer) {
    std::vector<uint8_t> samples(20000);
    // Adding i / 256 shifts the pattern by one for each 256 bytes, so a piece read twice or left
    // out would not match by chance.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 13 + i / 256);
    const std::vector<uint8_t> image = Wave(FmtBody(1, 1, 8000, 8), samples);
    WaveFile* file = nullptr;
    WaveFormatEx* format = nullptr;
    RiffChunk riff{};
    ASSERT_EQ(WaveOpenReadImage(image.data(), image.size(), &file, &format, &riff), WAVE_OK);
    RiffChunk data{};
    ASSERT_EQ(WaveStartRead(file, &data, &riff), WAVE_OK);
    EXPECT_EQ(data.size, 20000u);
    // Room for 10000 bytes more than the chunk holds, filled with 0xEE to show a write past the
    // end.
    std::vector<uint8_t> got(30000, 0xEE);
    uint32_t read = 0;
    ASSERT_EQ(WaveRead(file, 10, got.data(), &data, &read), WAVE_OK);
    EXPECT_EQ(read, 10u);
    EXPECT_EQ(data.size, 19990u) << "the chunk's remaining size drops";
    // The second read goes on where the first stopped and asks for 25000 with 19990 left. That is
    // a success with a short count, not an error.
    ASSERT_EQ(WaveRead(file, 25000, got.data() + 10, &data, &read), WAVE_OK);
    EXPECT_EQ(read, 19990u) << "a read asking for more gets what is left";
    EXPECT_EQ(data.size, 0u);
    EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + 20000), samples);
    EXPECT_EQ(got[20000], 0xEE) << "nothing written past the bytes read";
    WaveCloseRead(&file, &format);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(format, nullptr);
}

// Gives the first four bytes of the named chunk's body, low byte first, or 0 when no such chunk is
// found, so an absent chunk and a stored 0 look alike. The walk starts at 12, after RIFF, its size
// and WAVE.
uint32_t ChunkValue(const std::vector<uint8_t>& file, const char* id) {
    // A step is 8 header bytes, the body and a pad byte after an odd body: a DISP of 5 bytes takes
    // 8 + 5 + 1 = 14. The size is taken from its two low bytes, which is enough for bodies under
    // 65536 bytes such as the 40001 written here.
    for (size_t i = 12; i + 12 <= file.size(); i += 8 + (file[i + 4] | file[i + 5] << 8) + (file[i + 4] & 1)) {
        if (std::memcmp(&file[i], id, 4) == 0)
            return file[i + 8] | file[i + 9] << 8 | file[i + 10] << 16 | file[i + 11] << 24;
    }
    return 0;
}

TEST(RiffWaveWrite, AWrittenFileReadsBackWithItsSampleCount) {
    TempFolder folder;
    const std::string path = folder.GamePath() + "tone.wav";
    WaveFormatEx format{1, 2, 22050, 88200, 4, 16, 0};
    std::vector<uint8_t> samples(40001);  // odd: the data chunk gets a pad byte
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i ^ (i >> 7));
    // The sample count is passed in, not worked out from the bytes: 40001 is no multiple of the
    // 4-byte block, and the file still has to say 10000.
    ASSERT_EQ(SaveWaveFile(path.c_str(), static_cast<uint32_t>(samples.size()), 10000, &format, samples.data()),
              WAVE_OK);
    EXPECT_FALSE(folder.Exists("tone.wav.tmp"));

    const std::vector<uint8_t> file = folder.Read("tone.wav");
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(std::memcmp(file.data(), "RIFF", 4), 0);
    // The RIFF size leaves out its own 8-byte header but counts the pad byte after the data.
    EXPECT_EQ(file[4] | file[5] << 8 | file[6] << 16 | file[7] << 24, static_cast<int>(file.size()) - 8);
    EXPECT_EQ(file.size() % 2, 0u);
    EXPECT_EQ(ChunkValue(file, "fact"), 10000u) << "the fact chunk holds the sample count given";

    uint32_t size = 0;
    WaveFormatEx* read = nullptr;
    uint8_t* data = nullptr;
    ASSERT_EQ(LoadWaveFile(path.c_str(), &size, &read, &data), WAVE_OK);
    // The whole record is compared, so extraSize must come back as 0 too.
    EXPECT_EQ(std::memcmp(read, &format, sizeof format), 0);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), samples);
    WaveFreeBlock(read);
    WaveFreeBlock(data);

    EXPECT_EQ(SaveWaveFile((folder.GamePath() + "missing\\x.wav").c_str(), 4, 1, &format, samples.data()),
              WAVE_ERR_CANNOT_OPEN);
}

TEST(RiffWaveWrite, CopiesDisplayAndPlaylistChunks) {
    TempFolder folder;
    std::vector<uint8_t> chunks;
    Chunk(&chunks, "fmt ", FmtBody(1, 1, 8000, 8));
    Chunk(&chunks, "DISP", {1, 2, 3, 4, 5});
    Chunk(&chunks, "junk", {9, 9});
    Chunk(&chunks, "plst", {7, 7, 7, 7});
    Chunk(&chunks, "data", {128, 129});
    const std::vector<uint8_t> source = Riff(chunks);
    WaveFile* in = nullptr;
    WaveFormatEx* format = nullptr;
    RiffChunk riff{};
    ASSERT_EQ(WaveOpenReadImage(source.data(), source.size(), &in, &format, &riff), WAVE_OK);

    const std::string path = folder.GamePath() + "copy.wav";
    WaveFile* out = nullptr;
    RiffChunk outFmt{};
    RiffChunk outRiff{};
    ASSERT_EQ(WaveCreateWrite(path.c_str(), &out, format, &outFmt, &outRiff), WAVE_OK);
    RiffChunk work{};
    // The copy comes after WaveCreateWrite and before the data chunk is begun, so that DISP and
    // plst stand ahead of the samples. riff tells it which chunk of the source to look through.
    EXPECT_EQ(WaveCopyChunks(in, out, &work, &riff), WAVE_OK);
    RiffChunk data{};
    WaveBufferInfo info{};
    ASSERT_EQ(WaveStartWrite(out, &data, &info), WAVE_OK);
    uint32_t written = 0;
    const uint8_t two[2] = {128, 129};
    ASSERT_EQ(WaveWrite(out, 2, two, &written, &info), WAVE_OK);
    ASSERT_EQ(WaveCloseWrite(&out, &data, &outRiff, &info, 2), WAVE_OK);
    // The input stays open until here because the copy reads from it and WaveCreateWrite took its
    // format, which this call clears.
    WaveCloseRead(&in, &format);

    const std::vector<uint8_t> file = folder.Read("copy.wav");
    EXPECT_EQ(ChunkValue(file, "DISP"), 0x04030201u);
    EXPECT_EQ(ChunkValue(file, "plst"), 0x07070707u);
    EXPECT_EQ(ChunkValue(file, "junk"), 0u) << "other chunks are not copied";
    const Loaded back(file);
    ASSERT_EQ(back.result, WAVE_OK);
    EXPECT_EQ(back.Data(), (std::vector<uint8_t>{128, 129}));
}

}  // namespace
