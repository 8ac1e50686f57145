// Problem reporting: silent log entry points, debugger text, the "Debug
// Message" box, DirectDraw result names and the on-screen message list.
#include "foundation/debug.h"

#include "engine/page_output.h"
#include "engine/small_ui.h"
#include "foundation/program.h"
#include "foundation/memory.h"
#include "platform/surface.h"
#include "platform/window.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Turns printf-style calls into log lines, debugger text, a modal box or timed screen messages,
// and names DirectDraw results. DebugOutput, DebugMessageBox and PostScreenMessage format into the
// shared gDebugText, so its contents last only until the next such call; DebugLog uses a buffer of
// its own. PostScreenMessage copies the text to the heap, and the list owns that copy until
// DropOldestMessage frees it.
char gDebugText[kDebugTextSize];
// Entries 0 to count - 1 are in use, and each owns its text.
int8_t gScreenMessageCount = 0;
ScreenMessage gScreenMessages[kScreenMessageCapacity];

namespace {

// Longer text is cut to 1023 characters and still ends in a zero byte.
void FormatDebugText(const char* format, va_list args) { std::vsnprintf(gDebugText, sizeof(gDebugText), format, args); }

// Drops the oldest message, moving the others up a place.
void DropOldestMessage() {
    // Callers make sure the count is above 0; with an empty list the clearing below would write to
    // index -1.
    MemFree(gScreenMessages[0].text);
    for (int i = 1; i < gScreenMessageCount; ++i) gScreenMessages[i - 1] = gScreenMessages[i];
    // After the move the last text pointer stands in two entries. Clearing the old one leaves a
    // single owner, so the text is not freed twice.
    gScreenMessages[gScreenMessageCount - 1] = ScreenMessage{};
    --gScreenMessageCount;
}

struct DDResultName {
    unsigned code;  // the code number of the DirectDraw facility
    const char* name;
};

// The DirectDraw result codes by their number in the DirectDraw facility.
// 120 and 587 have no row: they are reported without a name.
constexpr DDResultName kDDResults[] = {
    {5, "DDERR_ALREADYINITIALIZED"},
    {10, "DDERR_CANNOTATTACHSURFACE"},
    {20, "DDERR_CANNOTDETACHSURFACE"},
    {40, "DDERR_CURRENTLYNOTAVAIL"},
    {55, "DDERR_EXCEPTION"},
    {90, "DDERR_HEIGHTALIGN"},
    {95, "DDERR_INCOMPATIBLEPRIMARY"},
    {100, "DDERR_INVALIDCAPS"},
    {110, "DDERR_INVALIDCLIPLIST"},
    {130, "DDERR_INVALIDOBJECT"},
    {145, "DDERR_INVALIDPIXELFORMAT"},
    {150, "DDERR_INVALIDRECT"},
    {160, "DDERR_LOCKEDSURFACES"},
    {170, "DDERR_NO3D"},
    {180, "DDERR_NOALPHAHW"},
    {205, "DDERR_NOCLIPLIST"},
    {210, "DDERR_NOCOLORCONVHW"},
    {212, "DDERR_NOCOOPERATIVELEVELSET"},
    {215, "DDERR_NOCOLORKEY"},
    {220, "DDERR_NOCOLORKEYHW"},
    {222, "DDERR_NODIRECTDRAWSUPPORT"},
    {225, "DDERR_NOEXCLUSIVEMODE"},
    {230, "DDERR_NOFLIPHW"},
    {240, "DDERR_NOGDI"},
    {250, "DDERR_NOMIRRORHW"},
    {255, "DDERR_NOTFOUND"},
    {260, "DDERR_NOOVERLAYHW"},
    {280, "DDERR_NORASTEROPHW"},
    {290, "DDERR_NOROTATIONHW"},
    {310, "DDERR_NOSTRETCHHW"},
    {316, "DDERR_NOT4BITCOLOR"},
    {317, "DDERR_NOT4BITCOLORINDEX"},
    {320, "DDERR_NOT8BITCOLOR"},
    {330, "DDERR_NOTEXTUREHW"},
    {335, "DDERR_NOVSYNCHW"},
    {340, "DDERR_NOZBUFFERHW"},
    {350, "DDERR_NOZOVERLAYHW"},
    {360, "DDERR_OUTOFCAPS"},
    {380, "DDERR_OUTOFVIDEOMEMORY"},
    {382, "DDERR_OVERLAYCANTCLIP"},
    {384, "DDERR_OVERLAYCOLORKEYONLYONEACTIVE"},
    {387, "DDERR_PALETTEBUSY"},
    {400, "DDERR_COLORKEYNOTSET"},
    {410, "DDERR_SURFACEALREADYATTACHED"},
    {420, "DDERR_SURFACEALREADYDEPENDENT"},
    {430, "DDERR_SURFACEBUSY"},
    {435, "DDERR_CANTLOCKSURFACE"},
    {440, "DDERR_SURFACEISOBSCURED"},
    {450, "DDERR_SURFACELOST"},
    {460, "DDERR_SURFACENOTATTACHED"},
    {470, "DDERR_TOOBIGHEIGHT"},
    {480, "DDERR_TOOBIGSIZE"},
    {490, "DDERR_TOOBIGWIDTH"},
    {510, "DDERR_UNSUPPORTEDFORMAT"},
    {520, "DDERR_UNSUPPORTEDMASK"},
    {537, "DDERR_VERTICALBLANKINPROGRESS"},
    {540, "DDERR_WASSTILLDRAWING"},
    {560, "DDERR_XALIGN"},
    {561, "DDERR_INVALIDDIRECTDRAWGUID"},
    {562, "DDERR_DIRECTDRAWALREADYCREATED"},
    {563, "DDERR_NODIRECTDRAWHW"},
    {564, "DDERR_PRIMARYSURFACEALREADYEXISTS"},
    {565, "DDERR_NOEMULATION"},
    {566, "DDERR_REGIONTOOSMALL"},
    {567, "DDERR_CLIPPERISUSINGHWND"},
    {568, "DDERR_NOCLIPPERATTACHED"},
    {569, "DDERR_NOHWND"},
    {570, "DDERR_HWNDSUBCLASSED"},
    {571, "DDERR_HWNDALREADYSET"},
    {572, "DDERR_NOPALETTEATTACHED"},
    {573, "DDERR_NOPALETTEHW"},
    {574, "DDERR_BLTFASTCANTCLIP"},
    {575, "DDERR_NOBLTHW"},
    {576, "DDERR_NODDROPSHW"},
    {577, "DDERR_OVERLAYNOTVISIBLE"},
    {578, "DDERR_NOOVERLAYDEST"},
    {579, "DDERR_INVALIDPOSITION"},
    {580, "DDERR_NOTAOVERLAYSURFACE"},
    {581, "DDERR_EXCLUSIVEMODEALREADYSET"},
    {582, "DDERR_NOTFLIPPABLE"},
    {583, "DDERR_CANTDUPLICATE"},
    {584, "DDERR_NOTLOCKED"},
    {585, "DDERR_CANTCREATEDC"},
    {586, "DDERR_NODC"},
    {588, "DDERR_IMPLICITLYCREATED"},
    {589, "DDERR_NOTPALETTIZED"},
};

// The common COM results under their DirectDraw names.
struct ComResultName {
    // Compared as the whole 32-bit value, since these results lie outside the DirectDraw facility.
    HRESULT result;
    const char* name;
};
constexpr ComResultName kComResults[] = {
    {E_NOTIMPL, "DDERR_UNSUPPORTED"},
    {E_FAIL, "DDERR_GENERIC"},
    {E_OUTOFMEMORY, "DDERR_OUTOFMEMORY"},
    {E_INVALIDARG, "DDERR_INVALIDPARAMS"},
};

// Listed so that ReportDDError can tell these codes, which give "", from unknown ones, which give
// the "Confused" text.
constexpr unsigned kUnnamedCodes[] = {120, 587};

}  // namespace

namespace {
DebugLogSink sLogSink = nullptr;
}  // namespace

// Drops the messages one by one so that each text is freed. The log sink and gDebugText stay as
// they are.
void ResetDebugGlobals() {
    while (gScreenMessageCount > 0) DropOldestMessage();
}

void SetDebugLogSink(DebugLogSink sink) { sLogSink = sink; }

void DebugLog(int32_t channel, const char* format, ...) {
    // Without a sink the call ends before any formatting is done.
    if (!sLogSink || !format) return;
    // A text of its own: the log must not overwrite gDebugText, which the
    // box and message routines log from.
    char text[kDebugTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    sLogSink(channel, text);
}

// Discards everything, though the caller's arguments are still evaluated.
void MPlayLog(const char*, ...) {}

// Does not pass through DebugLog, so an installed sink does not see this text.
void DebugOutput(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    FormatDebugText(format, args);
    va_end(args);
    plat::OutputDebugString(gDebugText);
}

void DebugMessageBox(const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    FormatDebugText(format, args);
    va_end(args);
    // Logged before the box opens, because the box holds the program until it is dismissed. "%s"
    // keeps percent signs in the finished text from being read as a format.
    DebugLog(0, "%s", gDebugText);
    FlipToGDI();
    ShowCursorIfHidden();
    plat::MessageBox(gMainWindow, gDebugText, "Debug Message", MB_OK);
    HideCursor();
}

// The name lies in one static buffer that the next call overwrites, so a caller that needs it
// longer must copy it. The line and file arguments are ignored, and nothing is logged here.
const char* ReportDDError(HRESULT result, int32_t, const char*) {
    static char name[64];
    for (const ComResultName& row : kComResults) {
        if (row.result == result) {
            std::snprintf(name, sizeof(name), "%s", row.name);
            return name;
        }
    }
    const auto value = static_cast<uint32_t>(result);
    // The upper 16 bits mark the DirectDraw facility and the lower 16 hold the table's code:
    // DDERR_SURFACELOST is 0x887601C2, and 0x01C2 is 450.
    if ((value & 0xFFFF0000u) == static_cast<uint32_t>(MakeDDResult(0))) {
        const unsigned code = value & 0xFFFFu;
        for (const DDResultName& row : kDDResults) {
            if (row.code == code) {
                std::snprintf(name, sizeof(name), "%s", row.name);
                return name;
            }
        }
        for (unsigned unnamed : kUnnamedCodes) {
            if (unnamed == code) {
                name[0] = '\0';
                return name;
            }
        }
    }
    // Anything unmatched ends here, success included: 0 gives "Confused = 0 \n". The value is
    // printed signed, so failure codes appear as negative numbers.
    std::snprintf(name, sizeof(name), "Confused = %i \n", static_cast<int>(result));
    return name;
}

void PostScreenMessage(uint8_t colour, const char* format, ...) {
    // A null format adds nothing and drops the oldest message; on an empty list it does nothing.
    if (!format) {
        if (gScreenMessageCount > 0) DropOldestMessage();
        return;
    }
    va_list args;
    va_start(args, format);
    FormatDebugText(format, args);
    va_end(args);

    const auto length = static_cast<uint32_t>(std::strlen(gDebugText));
    auto* text = static_cast<char*>(MemCalloc(length + 1, 1, __LINE__, __FILE__));
    // The copy is made before room is cleared in the list, so a failed allocation loses the new
    // message but none of the old ones.
    if (!text) return;
    std::memcpy(text, gDebugText, length + 1);
    // A full list makes room by dropping its oldest message.
    if (gScreenMessageCount >= kScreenMessageCapacity) DropOldestMessage();
    // A full list of 7 has just dropped to 6, so the new message goes into entry 6 and the count
    // returns to 7. The list now owns the text.
    gScreenMessages[gScreenMessageCount] = ScreenMessage{colour, gNow, text};
    ++gScreenMessageCount;
}
