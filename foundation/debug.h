// Problem reporting used by every subsystem: two logging entry points that
// write nothing, debugger output (standard error), the modal "Debug Message"
// box, DirectDraw result names, and a short list of timed messages that the
// battle screen draws.
#pragma once

#include "platform/win32.h"

#include <cstdint>

constexpr int kDebugTextSize = 1024;
extern char gDebugText[kDebugTextSize];  // shared format buffer

// The on-screen message list, oldest first.
constexpr int kScreenMessageCapacity = 7;
struct ScreenMessage {
    uint8_t colour;
    uint32_t time;  // gNow when posted
    char* text;     // MemCalloc copy
};
extern int8_t gScreenMessageCount;
extern ScreenMessage gScreenMessages[kScreenMessageCapacity];
// Puts the on-screen message list (freed) back as the program starts it (tests run one after
// another in one process).
void ResetDebugGlobals();

// DebugLog channels. Channel 0 carries errors only: a refusal with its
// reason, a load or a call that failed though the program goes on. Every
// other channel is a topic of notes (7 the start-up steps, 37 the dice).
constexpr int32_t kLogErrors = 0;
constexpr int32_t kLogNotes = 2;  // notes without a topic of their own

// DebugLog writes nothing unless a sink is installed (the tests install one
// that fails a test on an error it did not expect); the sink receives the
// formatted text.
using DebugLogSink = void (*)(int32_t channel, const char* text);
void SetDebugLogSink(DebugLogSink sink);
void DebugLog(int32_t channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void MPlayLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugOutput(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Names a DirectDraw result for the log; no visible effect. Returns the name
// formatted ("DDERR_SURFACELOST", "Confused = 5 \n", or "" for the two
// results without a name).
const char* ReportDDError(HRESULT result, int32_t line, const char* file);
// Adds a message to the on-screen list; a null format drops the oldest one.
void PostScreenMessage(uint8_t colour, const char* format, ...) __attribute__((format(printf, 2, 3)));
