// The fast-file archive: lookup by name, the handle table, seeks, reads,
// locks and the refusal of damaged directories.
#include "foundation/fast_file.h"
#include "tests/foundation/data_fixtures.h"

#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks an archive of named members that is opened once and then read through handles. The
// fixture fills each member with bytes counting up from its own start value, so the value of a
// byte read shows both its member and its offset. The usual path is to open a member by name, then
// seek, read or lock through the handle. The open archive is state shared behind free functions,
// so no archive object is passed around. The last two tests do without the fixture: one feeds
// damaged images to InitFastFile, the other gives unfit names to BuildArchiveImage.
std::vector<uint8_t> Bytes(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(first + i);
    return bytes;
}

class FastFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The names are given out of order and in mixed case on purpose, so lookup and directory
        // order cannot pass by luck. "twelve_chars" is exactly 12 characters, the longest name
        // that fits a 13-byte name field with its NUL.
        ASSERT_TRUE(OpenTestArchive(folder_, {{"beta.s16", Bytes(10, 0)},
                                              {"Alpha.S16", Bytes(4, 100)},
                                              {"twelve_chars", Bytes(3, 50)},
                                              {"gamma.dat", Bytes(6, 200)}}));
    }

    TempFolder folder_;
};

// The misses matter as much as the hits: "twelve_chars1" differs from a real member only in its
// 13th character, so a lookup that compared 12 characters would wrongly find it.
TEST_F(FastFileTest, NamesAreFoundWithoutRegardToCase) {
    struct Case {
        const char* name;
        bool found;
        int32_t size;
    };
    const Case cases[] = {
        {"alpha.s16", true, 4},
        {"ALPHA.S16", true, 4},
        {"Beta.S16", true, 10},
        {"gamma.DAT", true, 6},
        {"twelve_chars", true, 3},
        {"twelve_chars1", false, 0},
        {"alpha.s16.s16.s", false, 0},
        {"delta.s16", false, 0},
        {"", false, 0},
        {"~end", false, 0},
    };
    for (const Case& c : cases) {
        FastFileHandle* handle = OpenFastFileEntry(c.name);
        EXPECT_EQ(handle != nullptr, c.found) << c.name;
        if (handle) {
            EXPECT_EQ(handle->size, c.size) << c.name;
            EXPECT_EQ(TellFastFileEntry(handle), 0) << c.name;
            CloseFastFileEntry(handle);
        }
    }
    EXPECT_EQ(OpenFastFileEntry(nullptr), nullptr);
}

TEST_F(FastFileTest, MembersLieInDirectoryOrderWithoutGaps) {
    FastFileHandle* alpha = OpenFastFileEntry("alpha.s16");
    FastFileHandle* beta = OpenFastFileEntry("beta.s16");
    ASSERT_TRUE(alpha && beta);
    // Alpha was handed over after beta, yet beta starts exactly where alpha's 4 bytes end, so the
    // archive holds its members in name order without regard to case.
    EXPECT_EQ(alpha->position + alpha->size, beta->position);
    uint8_t data[4] = {};
    ASSERT_EQ(ReadFastFileEntry(alpha, data, 4), 1);
    EXPECT_EQ(data[0], 100);
    EXPECT_EQ(data[3], 103);
}

// A full table makes the open return null at once; nothing blocks. The fixture's archive allows 10
// handles, and opening the same member repeatedly uses up one handle each time.
TEST_F(FastFileTest, TheEleventhOpenMemberWaitsForAFreeHandle) {
    std::vector<FastFileHandle*> handles;
    for (int i = 0; i < 10; ++i) {
        handles.push_back(OpenFastFileEntry("beta.s16"));
        ASSERT_NE(handles.back(), nullptr) << i;
    }
    EXPECT_EQ(OpenFastFileEntry("alpha.s16"), nullptr);
    EXPECT_EQ(CloseFastFileEntry(handles[3]), 1);
    EXPECT_EQ(CloseFastFileEntry(handles[3]), 0) << "a handle is closed once";
    // Works only because closing handles[3] gave its place back; the other nine handles are still
    // open.
    EXPECT_NE(OpenFastFileEntry("alpha.s16"), nullptr);
    EXPECT_EQ(CloseFastFileEntry(nullptr), 0);
}

TEST_F(FastFileTest, SeeksAndReadsStayInsideTheMember) {
    FastFileHandle* h = OpenFastFileEntry("beta.s16");  // 10 bytes: 0 .. 9
    ASSERT_NE(h, nullptr);
    uint8_t byte = 0;

    // From the end with 0: the position is the member's end.
    ASSERT_EQ(SeekFastFileEntry(h, 0, 2), 1);
    EXPECT_EQ(TellFastFileEntry(h), 10);
    EXPECT_EQ(ReadFastFileEntry(h, &byte, 0), 1) << "nothing read at the end is no failure";
    EXPECT_EQ(ReadFastFileEntry(h, &byte, 1), 0) << "a byte past the end";
    EXPECT_EQ(TellFastFileEntry(h), 10);

    // Whence 0 counts from the start, 1 from the position and 2 backwards from the end, so {0, 9,
    // 2} lands on 10 - 9 = 1. These seeks must land on a byte of the member: from 5, an offset of
    // 4 reaches 9, while 5 would reach 10 and is refused. A distance of 10 back from the end and
    // an unknown whence such as 7 are refused too, and a refused seek leaves the position alone.
    struct Seek {
        int32_t from;  // position before
        int32_t offset;
        int32_t whence;
        int ok;
        int32_t to;  // position after
    };
    const Seek seeks[] = {
        {0, 9, 0, 1, 9},  {0, 10, 0, 0, 0}, {0, -1, 0, 0, 0}, {5, 4, 1, 1, 9},  {5, 5, 1, 0, 5},
        {5, -5, 1, 1, 0}, {5, -6, 1, 0, 5}, {0, 9, 2, 1, 1},  {0, 10, 2, 0, 0}, {3, 1, 7, 0, 3},
    };
    for (const Seek& s : seeks) {
        ASSERT_EQ(SeekFastFileEntry(h, s.from, 0), 1);
        EXPECT_EQ(SeekFastFileEntry(h, s.offset, s.whence), s.ok) << s.from << " " << s.offset << " " << s.whence;
        EXPECT_EQ(TellFastFileEntry(h), s.to) << s.from << " " << s.offset << " " << s.whence;
    }

    // 7 + 3 = 10 ends exactly at the member's end and is allowed; from 8 the same read would end
    // at 11. It is refused whole rather than cut short, and the position stays at 8.
    ASSERT_EQ(SeekFastFileEntry(h, 7, 0), 1);
    uint8_t three[3] = {};
    EXPECT_EQ(ReadFastFileEntry(h, three, 3), 1);
    EXPECT_EQ(three[0], 7);
    EXPECT_EQ(three[2], 9);
    ASSERT_EQ(SeekFastFileEntry(h, 8, 0), 1);
    EXPECT_EQ(ReadFastFileEntry(h, three, 3), 0) << "the read would end past the member";
    EXPECT_EQ(ReadFastFileEntry(h, three, -1), 0);
    EXPECT_EQ(TellFastFileEntry(h), 8);

    CloseFastFileEntry(h);
    // The handle's memory is still readable after the close, so each function must notice that it
    // is no longer open. Tell answers -1 because 0 is a valid position.
    EXPECT_EQ(SeekFastFileEntry(h, 0, 0), 0) << "a closed handle";
    EXPECT_EQ(ReadFastFileEntry(h, three, 0), 0);
    EXPECT_EQ(TellFastFileEntry(h), -1);
}

TEST_F(FastFileTest, LocksCoverOnlyTheMemberFromThePosition) {
    FastFileHandle* h = OpenFastFileEntry("alpha.s16");  // 4 bytes, not the last member
    ASSERT_NE(h, nullptr);
    // Offset 1 plus 3 bytes ends at 4, the member's size, so this is the longest range that fits
    // from there.
    const auto* bytes = static_cast<const uint8_t*>(LockFastFileEntry(h, 1, 3));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 101);
    EXPECT_EQ(UnlockFastFileEntry(h, 1, 3), 1);

    // Beta's bytes follow directly, so the range is still inside the archive; only a check against
    // the member's own size can refuse it.
    EXPECT_EQ(LockFastFileEntry(h, 1, 4), nullptr) << "one byte past the member";
    EXPECT_EQ(LockFastFileEntry(h, -1, 1), nullptr);
    EXPECT_EQ(LockFastFileEntry(h, 0, -1), nullptr);
    // With the position at 2, a lock of 3 bytes would end at 2 + 0 + 3 = 5, past the 4 bytes,
    // while 2 bytes end exactly at 4.
    ASSERT_EQ(SeekFastFileEntry(h, 2, 0), 1);
    EXPECT_EQ(LockFastFileEntry(h, 0, 3), nullptr) << "the range counts from the handle's position";
    EXPECT_NE(LockFastFileEntry(h, 0, 2), nullptr);
    EXPECT_EQ(UnlockFastFileEntry(h, 0, 2), 1);
    EXPECT_EQ(UnlockFastFileEntry(h, 0, 3), 0);
}

TEST_F(FastFileTest, LocksKeepTheArchiveOpen) {
    FastFileHandle* h = OpenFastFileEntry("gamma.dat");
    ASSERT_NE(h, nullptr);
    ASSERT_NE(LockFastFileEntry(h, 0, 6), nullptr);
    ASSERT_NE(LockFastFileEntry(h, 0, 2), nullptr);
    // FreeFastFile returns the number of locks still held and closes the archive only when that is
    // 0. Overlapping locks on one handle count separately, so two unlocks are needed.
    EXPECT_EQ(FreeFastFile(), 2);
    EXPECT_NE(OpenFastFileEntry("alpha.s16"), nullptr) << "the archive is still open";
    EXPECT_EQ(UnlockFastFileEntry(h, 0, 6), 1);
    EXPECT_EQ(FreeFastFile(), 1);
    EXPECT_EQ(UnlockFastFileEntry(h, 0, 2), 1);
    EXPECT_EQ(FreeFastFile(), 0);
    EXPECT_EQ(OpenFastFileEntry("alpha.s16"), nullptr) << "closed";
}

TEST_F(FastFileTest, OpeningAgainReplacesTheArchive) {
    // The last argument is the size of the handle table, here 1, so the second open of "other.s16"
    // below fails although the member exists.
    ASSERT_TRUE(OpenTestArchive(folder_, {{"other.s16", Bytes(2, 0)}}, 1));
    EXPECT_EQ(OpenFastFileEntry("alpha.s16"), nullptr);
    EXPECT_NE(OpenFastFileEntry("other.s16"), nullptr);
    EXPECT_EQ(OpenFastFileEntry("other.s16"), nullptr) << "one handle";
}

TEST(FastFileDirectory, DamagedArchivesAreRefused) {
    std::string error;
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildArchiveImage({{"a.s16", {1, 2, 3}}, {"b.s16", {4, 5}}}, &good, &error)) << error;
    // Layout: count 3 at 0; entries at 4, 21 and 38 (offset, then name at +4); data from 55.
    ASSERT_EQ(good.size(), 4u + 3 * 17 + 5);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // Patches a copy, so each case differs from the good image in one 32-bit value. For example,
    // with(0, 4) claims 4 + 4 * 17 = 72 bytes of directory in a file of 60.
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        PutLE32(&bytes, at, value);
        return bytes;
    };
    std::vector<uint8_t> unterminated = good;
    // Fills all 13 bytes of entry 1's name field, 25 to 37, leaving no NUL before the next entry
    // begins at 38.
    std::memset(unterminated.data() + 21 + 4, 'x', 13);
    const Case cases[] = {
        {"empty file", {}, "0 bytes hold no entry count"},
        {"shorter than the count", {3, 0}, "2 bytes hold no entry count"},
        {"no entry", {0, 0, 0, 0}, "the directory has no end marker"},
        {"directory past the end", with(0, 4), "a directory of 4 entries runs past the end"},
        {"huge count", with(0, 0xFFFFFFFFu), "a directory of 4294967295 entries runs past the end"},
        {"member inside the directory", with(4, 10), "entry 0 starts at 10, before its predecessor's end"},
        {"offsets out of order", with(21, 54), "entry 1 starts at 54, before its predecessor's end"},
        {"end marker past the file", with(38, 61), "entry 2 starts at 61, past the end"},
        {"unterminated name", unterminated, "the name of entry 1 is not terminated"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        folder.Write("bad.dat", c.bytes);
        const std::string path = folder.GamePath() + "bad.dat";
        const ExpectLogErrors expected{c.reason};
        EXPECT_EQ(InitFastFile(path.c_str(), 10), 0);
        // A refused archive must leave nothing open, even though "a.s16" is present in most of the
        // damaged images.
        EXPECT_EQ(OpenFastFileEntry("a.s16"), nullptr);
    }
    folder.Write("good.dat", good);
    const std::string path = folder.GamePath() + "good.dat";
    EXPECT_EQ(InitFastFile(path.c_str(), 10), 1);
    const ExpectLogErrors expected{"missing.dat is missing or unreadable"};
    EXPECT_EQ(InitFastFile((folder.GamePath() + "missing.dat").c_str(), 10), 0);
}

// Each refusal protects the lookup: a name needs 1 to 12 characters, must not start with '~', and
// must not equal another when case is ignored.
TEST(ArchiveWriter, RefusesUnfitNames) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_FALSE(BuildArchiveImage({{"", {1}}}, &image, &error));
    EXPECT_FALSE(BuildArchiveImage({{"thirteen_char", {1}}}, &image, &error));
    EXPECT_FALSE(BuildArchiveImage({{"~tilde", {1}}}, &image, &error));
    EXPECT_FALSE(BuildArchiveImage({{"Same.s16", {1}}, {"same.S16", {2}}}, &image, &error));
    EXPECT_TRUE(BuildArchiveImage({}, &image, &error)) << "an archive of no member holds the end marker";
}

}  // namespace
