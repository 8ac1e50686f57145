// The campaign file reader on arbitrary files, and the campaign script
// compiler on arbitrary scripts. Odd first bytes give the reader the input
// as it is; even ones lay it over a valid campaign image, so that the checks
// behind the size check are reached; a first byte of 0x80 or more compiles
// the rest as a script. Whatever the reader accepts may be played: every
// block it can reach names a scenario in the scenario folder and leads to a
// block of the campaign or to its end, and its shop marks name unit types
// the game has.
#include "foundation/token_reader.h"
#include "screens/campaign.h"
#include "screens/campaign_script.h"
#include "tests/fuzz/foundation/fuzz_support.h"
#include "world/equipment.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

CampaignImage ValidImage() {
    CampaignImage image = {};
    image.blockCount = 2;
    std::strcpy(image.blocks[0].scenarioName, "a.scn");
    std::strcpy(image.blocks[1].scenarioName, "b.scn");
    image.blocks[0].branch = 1;
    image.blocks[1].branch = kCampaignWon;
    return image;
}

void CheckAccepted() {
    const CampaignImage& c = gCampaignImage;
    if (c.blockCount < 1 || c.blockCount > kCampaignBlocks) std::abort();
    for (int b = 0; b < c.blockCount; ++b) {
        const CampaignBlock& block = c.blocks[b];
        if (!std::memchr(block.scenarioName, '\0', sizeof block.scenarioName)) std::abort();
        if (std::strchr(block.scenarioName, '/') || std::strchr(block.scenarioName, '\\')) std::abort();
        if (block.branch != kCampaignWon && block.branch != kCampaignLost &&
            (block.branch < 0 || block.branch >= c.blockCount)) {
            std::abort();
        }
    }
    for (const CampaignBlock& block : c.blocks) {
        for (uint8_t equipIx : block.unitsGained) {
            if (equipIx == 0) break;
            if (equipIx >= gNumEquipment) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Folder();
    gNumEquipment = 60;
    if (size > 0 && data[0] >= 0x80) {
        const std::string path = fuzz::WriteFile("fuzz.txt", data + 1, size - 1);
        std::memset(&gCampaignImage, 0, sizeof gCampaignImage);
        if (ReadCampaignScript(path.c_str())) ParseCampaignScript();
        FreeTokenFile();
        if (gCampaignImage.blockCount < 0 || gCampaignImage.blockCount > kCampaignBlocks) std::abort();
        return 0;
    }
    std::string path;
    if (size > 0 && (data[0] & 1) == 0) {
        const CampaignImage valid = ValidImage();
        std::vector<uint8_t> image(sizeof valid);
        std::memcpy(image.data(), &valid, sizeof valid);
        // The input overwrites the image from an offset it chooses.
        const size_t offset = size > 2 ? (data[1] | (data[2] << 8)) % sizeof valid : 0;
        const size_t length = size > 3 ? std::min(size - 3, sizeof valid - offset) : 0;
        if (length > 0) std::memcpy(image.data() + offset, data + 3, length);
        path = fuzz::WriteFile("fuzz.cam", image.data(), image.size());
    } else {
        path = fuzz::WriteFile("fuzz.cam", data, size);
    }
    if (ReadCampaignFile(path.c_str())) CheckAccepted();
    return 0;
}
