// Pop-up message records and the calls that fill and close them; the
// tooltip machinery of the cursor module renders and shows record 0.
#include "foundation/popup_messages.h"

#include "engine/cursor.h"
#include "engine/page_output.h"
#include "foundation/draw_targets.h"
#include "foundation/text_draw.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

PopupMessage gPopupMessages[kPopupMessageCount];

// The record is claimed before it is returned: it is already active, so a second call gives
// another slot even if no text has been written yet.
int16_t FindFreePopupSlot() {
    for (int16_t slot = 0; slot < kPopupMessageCount; ++slot) {
        PopupMessage& record = gPopupMessages[slot];
        if (record.active) continue;
        std::memset(record.text, 0, sizeof record.text);
        record.active = 1;
        return slot;
    }
    return -1;
}

void ShowPopupMessage(int32_t x, int32_t y, int32_t slot, const char* format, ...) {
    if (format == nullptr) return;
    if (slot < 0) slot = FindFreePopupSlot();
    if (slot < 0 || slot >= kPopupMessageCount) return;
    PopupMessage& record = gPopupMessages[slot];
    // A slot just claimed above is active too, so this also runs for a negative slot. The close
    // acts on record 0, whichever record is being filled.
    if (record.active) ClosePopupMessage();

    va_list args;
    va_start(args, format);
    // A formatting error leaves an empty message instead of the buffer's earlier text.
    if (std::vsnprintf(gTextFormatBuffer, sizeof gTextFormatBuffer, format, args) < 0) gTextFormatBuffer[0] = '\0';
    va_end(args);
    // Clamped before narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
    record.x = static_cast<int16_t>(x < 2 ? 2 : x > 0x7FFF ? 0x7FFF : x);
    record.y = static_cast<int16_t>(y < 2 ? 2 : y > 0x7FFF ? 0x7FFF : y);
    std::snprintf(record.text, sizeof record.text, "%s", gTextFormatBuffer);
    record.active = 1;
    SetTooltipText(record.text);
}

void ClosePopupMessage() {
    PopupMessage& record = gPopupMessages[0];
    if (!record.active) return;
    record.active = 0;
    HideTooltip(gPrimarySurface);
    // Right and bottom lie one past the area, so a span of 10 to 50 is marked as 10 to 49; an
    // empty rectangle marks nothing.
    if (gTooltipRect.left < gTooltipRect.right && gTooltipRect.top < gTooltipRect.bottom) {
        AddDirtyRect(gTooltipRect.left, gTooltipRect.top, gTooltipRect.right - 1, gTooltipRect.bottom - 1);
    }
}

void TextIdleHook() {}
