// The campaign file: what the reader refuses and why, that a refusal loses
// nothing, and the shop marks the file's blocks give the equipment.
#include "screens/campaign.h"
#include "tests/support/log_check.h"
#include "tests/support/temp_folder.h"
#include "world/equipment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Zeroing the whole field first leaves no tail of a longer earlier name: "../x.scn" written over
// "first.scn" is followed by zeros alone. snprintf cuts a name that is too long and still ends it
// with a zero, so an unterminated name has to be made with memset instead.
void SetName(char* field, size_t size, const char* name) {
    std::memset(field, 0, size);
    std::snprintf(field, size, "%s", name);
}
// The field must be a real char array: with a pointer, sizeof would give the pointer's size and
// the name would be cut to that.
#define SET_NAME(field, name) SetName(field, sizeof field, name)

// Three blocks played in a row, the last one ending the campaign won.
CampaignImage ValidImage() {
    // Everything not set below stays zero, so blocks 3 and up have empty names and empty shop
    // lists.
    CampaignImage image = {};
    image.blockCount = 3;
    image.startPrestige = 600;
    SET_NAME(image.campaignDescFName, "democam.txt");
    const char* names[3] = {"first.scn", "second.scn", "third.scn"};
    for (int b = 0; b < 3; ++b) {
        CampaignBlock& block = image.blocks[b];
        SET_NAME(block.scenarioName, names[b]);
        // Blocks 0 and 1 lead to 1 and 2. Block 2 would get 3, which a count of 3 refuses, so its
        // branch is replaced after the loop.
        block.branch = static_cast<int16_t>(b + 1);
        block.reward = 100;
    }
    image.blocks[2].branch = kCampaignWon;
    // Only some blocks get a voice or a briefing name. The image must still pass, so these two may
    // be empty, while an empty scenario name is refused.
    SET_NAME(image.blocks[0].openVoiceFName, "brief1.mp3");
    SET_NAME(image.blocks[1].openTextFName, "intro2.txt");
    image.blocks[0].unitsGained[0] = 5;
    return image;
}

// The raw bytes of the struct stand for the file's contents, sizeof(CampaignImage) of them, which
// the size checks below put at 15648.
std::vector<uint8_t> Bytes(const CampaignImage& image) {
    const auto* p = reinterpret_cast<const uint8_t*>(&image);
    return std::vector<uint8_t>(p, p + sizeof image);
}

// Null means the image is accepted; otherwise the text says why it is refused.
const char* Check(const std::vector<uint8_t>& bytes) { return CheckCampaignImage(bytes.data(), bytes.size()); }

class CampaignFile : public ::testing::Test {
protected:
    // With 40 equipment records the types run from 0 to 39: the lists may name 5 and 7, while 40
    // is the first type refused.
    void SetUp() override { gNumEquipment = 40; }
};

TEST_F(CampaignFile, AValidImageAndTheEndsOfACampaignAreAccepted) {
    CampaignImage image = ValidImage();
    EXPECT_EQ(Check(Bytes(image)), nullptr);
    image.blocks[1].branch = kCampaignLost;
    image.blocks[2].branch = 0;  // back to the start
    // Blocks past the count are never played: their names are not read.
    std::memset(image.blocks[5].scenarioName, 'x', sizeof image.blocks[5].scenarioName);
    EXPECT_EQ(Check(Bytes(image)), nullptr);
}

TEST_F(CampaignFile, DamagedAndHostileImagesAreRefusedSayingWhy) {
    // Each case damages one thing in an otherwise valid image, so the refusal can come only from
    // that. The reason is a part of the expected text, not the whole of it.
    struct Case {
        const char* what;
        std::function<void(CampaignImage&)> damage;
        const char* reason;
    };
    const Case cases[] = {
        {"no blocks", [](CampaignImage& c) { c.blockCount = 0; }, "counts 0 blocks"},
        {"too many blocks", [](CampaignImage& c) { c.blockCount = 25; }, "counts 25 blocks"},
        {"negative count", [](CampaignImage& c) { c.blockCount = -3; }, "counts -3 blocks"},
        {"unterminated scenario",
         [](CampaignImage& c) { std::memset(c.blocks[1].scenarioName, 'a', sizeof c.blocks[1].scenarioName); },
         "scenario name of block 1 is not terminated"},
        {"empty scenario", [](CampaignImage& c) { c.blocks[2].scenarioName[0] = '\0'; },
         "scenario name of block 2 is empty"},
        {"scenario up a folder", [](CampaignImage& c) { SET_NAME(c.blocks[0].scenarioName, "../x.scn"); },
         "scenario name of block 0 is not a plain file name"},
        {"scenario in a folder", [](CampaignImage& c) { SET_NAME(c.blocks[0].scenarioName, "save\\x.scn"); },
         "not a plain file name"},
        {"voice by absolute path", [](CampaignImage& c) { SET_NAME(c.blocks[0].openVoiceFName, "/etc/x"); },
         "voice file name of block 0 is not a plain file name"},
        {"unterminated briefing",
         [](CampaignImage& c) { std::memset(c.blocks[1].openTextFName, 'b', sizeof c.blocks[1].openTextFName); },
         "briefing file name of block 1 is not terminated"},
        {"description on a drive", [](CampaignImage& c) { SET_NAME(c.campaignDescFName, "c:desc.txt"); },
         "description file name is not a plain file name"},
        {"branch past the count", [](CampaignImage& c) { c.blocks[1].branch = 3; }, "block 1 leads to block 3"},
        {"branch past the table", [](CampaignImage& c) { c.blocks[0].branch = 253; }, "block 0 leads to block 253"},
        {"negative branch", [](CampaignImage& c) { c.blocks[0].branch = -1; }, "block 0 leads to block -1"},
        {"unknown unit type", [](CampaignImage& c) { c.blocks[1].unitsGained[0] = 40; }, "block 1 gains unit type 40"},
        // Every block's shop list is read, played or not.
        {"unknown unit in an unplayed block", [](CampaignImage& c) { c.blocks[23].unitsGained[0] = 200; },
         "block 23 gains unit type 200"},
    };
    for (const Case& c : cases) {
        CampaignImage image = ValidImage();
        c.damage(image);
        const char* why = Check(Bytes(image));
        // Stops the test before a null pointer reaches std::string, which may not be built from
        // one.
        ASSERT_NE(why, nullptr) << c.what;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.what << ": " << why;
    }
    // The first entry of block 4 is 0, so its list is already over when the 200 comes. The same
    // 200 as a first entry is refused, even in a block past the count.
    CampaignImage listEnded = ValidImage();
    listEnded.blocks[4].unitsGained[1] = 200;  // after the list's end: never read
    EXPECT_EQ(Check(Bytes(listEnded)), nullptr);

    // The size must match exactly: one byte short gives 15647, and the resize then grows the
    // buffer to one byte over, 15649.
    std::vector<uint8_t> bytes = Bytes(ValidImage());
    bytes.pop_back();
    EXPECT_NE(std::string(Check(bytes)).find("15647 bytes"), std::string::npos);
    bytes.resize(sizeof(CampaignImage) + 1);
    EXPECT_NE(std::string(Check(bytes)).find("15649 bytes"), std::string::npos);
    EXPECT_NE(CheckCampaignImage(nullptr, 0), nullptr);
}

TEST_F(CampaignFile, ARefusedFileLosesNothing) {
    const AllowLogErrors refused{"refused campaign file", "could not load"};
    TempFolder folder;
    CampaignImage good = ValidImage();
    folder.Write("good.cam", Bytes(good));
    // A good file is read first, so there is an image and a set of marks to lose. Block 0 lists
    // type 5, which gives it step 0 + 1 = 1.
    ASSERT_EQ(ReadCampaignFile((folder.GamePath() + "good.cam").c_str()), 1);
    EXPECT_EQ(std::memcmp(&gCampaignImage, &good, sizeof good), 0);
    EXPECT_EQ(gEquipment[5].campaignStep, 1);

    CampaignImage bad = ValidImage();
    // Type 7 is valid and only the branch of 99 is wrong. A reader that set marks before finishing
    // its checks would give type 7 step 1 and clear type 5, and both are looked at below.
    bad.blocks[0].unitsGained[0] = 7;
    bad.blocks[2].branch = 99;
    std::vector<uint8_t> bytes = Bytes(bad);
    folder.Write("bad.cam", bytes);
    // The cut comes after bad.cam is written, so only short.cam is short. No missing.cam is
    // written at all.
    bytes.resize(1000);
    folder.Write("short.cam", bytes);
    for (const char* name : {"bad.cam", "short.cam", "missing.cam"}) {
        EXPECT_EQ(ReadCampaignFile((folder.GamePath() + name).c_str()), 0) << name;
        EXPECT_EQ(std::memcmp(&gCampaignImage, &good, sizeof good), 0) << name << ": the image read before stays";
        EXPECT_EQ(gEquipment[7].campaignStep, 0) << name << ": no shop marks from a refused file";
        EXPECT_EQ(gEquipment[5].campaignStep, 1) << name;
    }
}

// A later block's mark wins; every block is read whatever the count says; a
// list ends at its first 0; record 0 keeps its value.
TEST_F(CampaignFile, TheShopMarksComeFromTheBlocksThatListTheEquipment) {
    // Old values are put in on purpose, to tell a record that is cleared from one that is left
    // alone.
    gEquipment[0].campaignStep = 9;
    gEquipment[12].campaignStep = 4;  // listed nowhere: cleared
    // The image is filled in by hand and marked directly, without the reader's checks. Zeroing it
    // empties every list not set below.
    std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
    gCampaignImage.blockCount = 2;
    // Type 7 is in blocks 0 and 1, so step 1 gives way to step 2. Type 11 stands behind the 0 that
    // ends block 1's list.
    const uint8_t lists[3][4] = {{5, 7, 0, 0}, {7, 0, 11, 0}, {0, 0, 0, 0}};
    for (int b = 0; b < 3; ++b) std::memcpy(gCampaignImage.blocks[b].unitsGained, lists[b], 4);
    // A step is the block's index plus one, so block 20 gives 21 although the count is 2.
    gCampaignImage.blocks[20].unitsGained[0] = 13;
    MarkCampaignSteps();
    // A 0 ends a list, so no list can name record 0.
    EXPECT_EQ(gEquipment[0].campaignStep, 9);
    EXPECT_EQ(gEquipment[5].campaignStep, 1);
    EXPECT_EQ(gEquipment[7].campaignStep, 2) << "the later block";
    EXPECT_EQ(gEquipment[11].campaignStep, 0) << "after the list's end";
    EXPECT_EQ(gEquipment[12].campaignStep, 0);
    EXPECT_EQ(gEquipment[13].campaignStep, 21) << "a block past the count";
}

}  // namespace
