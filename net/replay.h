// The replay recorder: the file "quorval2.rpy" in the program folder holds a
// battle as a START record and the saved-game image of the game as it began,
// then every recorded game message made on this machine (13-byte header,
// payload), and after each END_OF_TURN record the image of the game as the
// next turn begins. Records gather in a 1,000-byte buffer appended to the
// file in blocks. A player that reads such a file back and the copying of a
// replay into and out of another file are here too; nothing calls them.
// Main thread only.
#pragma once

#include "foundation/paths.h"

#include <cstdint>
#include <cstdio>

constexpr int kReplayBufferSize = 1000;
constexpr int kReplayRecordHeaderSize = 13;

extern uint8_t gReplayBuffer[kReplayBufferSize];  // records waiting to be appended
extern int16_t gReplayBufferIx;                   // bytes of gReplayBuffer in use (at most 999)
extern uint8_t gRecordingReplay;                  // records are collected; on from the start
extern char gReplayFileName[kPathMax];            // the replay file; empty before the first NewReplay
extern FILE* gReplayHFile;                        // the replay being played back, null none
// Puts the recorder and the player back as the program starts them (tests
// run one after another in one process).
void ResetReplayGlobals();

// Begins the replay file (created or emptied) with a START record and the
// image of the current game; records still in the buffer belong to the
// battle before and are dropped. Nothing changes when the file cannot be
// made (its box is shown).
void NewReplay();
// Adds one record (a game message's type, size and payload) to the buffer,
// appending the buffer first when the record would not fit; dropped when it
// still does not fit.
void WriteReplayRecord(int16_t type, int16_t size, const void* payload);
// Appends the buffer to the replay file; 1 when it was appended, 0 (the
// buffer kept) while no replay file exists.
uint8_t FlushReplayBuffer();
// An end of turn: the buffer, then an END_OF_TURN record with the image of
// the game as the next turn begins. Nothing without a replay file or in an
// e-mail game.
void RecordEndOfTurn();

// Playback.
bool OpenReplayFile(const char* path);
void CloseReplayFile();
// The next n bytes of the replay (n at most 1,000); false when the file
// ends first (the missing bytes read 0xFF, a record type of -1).
bool ReadReplayBytes(int32_t n, void* out);
// Keeps the current game aside in "tv2.tmp", opens the replay and reads its
// start; false when either fails.
bool StartReplayPlayback(const char* path);
// Plays the replay's records until it ends, a record fails or, with
// stopAtEndTurn, an end of turn was played; then puts the game kept aside
// back.
void PlayReplay(const char* path, uint8_t stopAtEndTurn, uint8_t show);
// The replay's first image becomes the game.
bool PlayReplayStart();
// The image after an END_OF_TURN record becomes the game.
bool LoadNextTurnImage();
// Goes to the start of turn `turn` of the replay; 1 when it got there.
uint8_t SeekReplayTurn(int32_t turn);
void ReplayPrevTurn();
void ReplayNextTurn();
// Ends the playback: the game kept aside comes back.
void ReplayClose();
// Writes the replay file's length (u32) and bytes to an open file.
bool SaveReplayToFile(FILE* file);
// Reads such a copy from an open file into "t2last.rpy" and deletes the
// replay file; false for a length the file does not hold.
bool LoadReplayFromFile(FILE* file);
