// The briefing screen (mode 44), shown before each battle of a campaign: an
// animated map of the battlefield, a bulletin board, a briefing text that
// types itself into a pane, looping decorations and the briefing voice. Its
// done button leads to the campaign screen.
#pragma once

#include <cstdint>

struct ButtonRecord;

extern int16_t gBriefingView;  // 0 map, 1 bulletin, 2 map thumbnail
extern char* gBulletinText;    // the bulletin file's text, null none
extern int16_t gBulletinTop;   // first line shown
extern int16_t gBulletinLines;
extern char* gBriefingText;  // the briefing file's text, null none
extern int32_t gTeletypeLine;
extern int32_t gTeletypeTop;
extern int16_t gTeletypePixel;
extern int16_t gBriefingLines;
extern int16_t gBriefMapFrame;
extern uint8_t gBriefMapOpening;  // the opening frames are shown, not the map's
extern uint8_t gBriefMapLoaded;
extern int16_t gFlashKind, gFlashStep;
extern int16_t gBriefingLoops[3];  // frames of the three looping decorations
extern uint32_t gTeletypeTime;
extern uint8_t gLeavingBriefing;
// Bulletin, thumbnail, done, bulletin up, bulletin down, the whole screen.
extern ButtonRecord gBriefingButtons[];

// Puts the briefing's state back as the program starts it (its texts freed).
void ResetBriefingGlobals();

void InitBriefingScreen();
void DrawBriefingScreen();
// Click handler of the table, by the button under the pointer.
void BriefingButton();
void BriefingButtonBackground(int16_t button);
void BriefingButtonCaption(int16_t button);
// The map of the battlefield ("brfmpXX.s16", XX the map picture's number)
// and the opening frames; the map set once per visit.
void LoadBriefingMap();
void FreeBriefingMap();
// Plays the map opening (or, with 0, closing) frame by frame.
void AnimateBriefingMap(uint8_t open);
void ResetBriefingTeletype();
// One step of the briefing text rising into its pane.
void StepBriefingTeletype();
void DrawBriefingFlash();
void DrawBulletinText();
void ClearBulletinPane();
void ScrollBulletinUp();
void ScrollBulletinDown();
// Repaints the screen below the teletype's height and a flash of kind 6 or 7.
void RepaintBriefingBelowTeletype();
