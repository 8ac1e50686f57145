/*
 * Defines the program's shared run state with its starting values and can put those values back
 * within a running process. The reset repeats the initial values by hand, so a changed default has
 * to be changed in both places. The window title and class name are left out of the reset. It
 * releases just the version text; the handles are merely set to null.
 */
#include "foundation/program.h"

#include <cstdlib>
#include <cstring>

std::atomic<uint8_t> gGameActive{0};
uint32_t gNow = 0;
uint8_t gScreenDirty = 1;
// Only bit 1 is set, so the program starts with the animated part pending, not the whole picture.
int16_t gPanelDirty = 2;
int16_t gPageViewX[2] = {-1, -1};
int16_t gPageViewY[2] = {-1, -1};
uint8_t gScrollStep = 16;
uint8_t gStrategicMap = 0;
std::atomic<int32_t> gLeftButtonDown{0};
std::atomic<int32_t> gRightButtonDown{0};
int16_t gHoverHexCol = -1;
int16_t gHoverHexRow = -1;
uint8_t gShiftDown = 0;
const char* gWindowTitle = "MorvaneKST";
const char* gWindowClassName = "MorvaneKSTClass";
uint32_t gMainScreenTime = 0;
uint32_t gCreditsTime = 0;
uint32_t gBriefingTime = 0;
uint32_t gPathScreenTime = 0;
uint32_t gEncyclopediaTime = 0;
uint32_t gManageScreenTime = 0;
uint32_t gCampaignScreenTime = 0;
uint32_t gPlayerNameTime = 0;

uint8_t gSaveHeader[kSaveHeaderSize];
char* gVersionText = nullptr;
HACCEL gAccelerators = nullptr;
HINSTANCE gInstance = nullptr;
HWND gMainWindow = nullptr;
uint8_t gStartupFlags[30];

void ResetProgramGlobals() {
    gGameActive = 0;
    gNow = 0;
    gScreenDirty = 1;
    gPanelDirty = 2;
    gPageViewX[0] = gPageViewX[1] = -1;
    gPageViewY[0] = gPageViewY[1] = -1;
    gScrollStep = 16;
    gStrategicMap = 0;
    gLeftButtonDown = 0;
    gRightButtonDown = 0;
    gHoverHexCol = -1;
    gHoverHexRow = -1;
    gShiftDown = 0;
    gMainScreenTime = gCreditsTime = gBriefingTime = gPathScreenTime = 0;
    gEncyclopediaTime = gManageScreenTime = gCampaignScreenTime = gPlayerNameTime = 0;
    std::memset(gSaveHeader, 0, sizeof gSaveHeader);
    // Must come from the malloc family. Clearing the pointer afterwards lets a second reset free
    // null, which does nothing.
    std::free(gVersionText);
    gVersionText = nullptr;
    gAccelerators = nullptr;
    gInstance = nullptr;
    gMainWindow = nullptr;
    std::memset(gStartupFlags, 0, sizeof gStartupFlags);
}
