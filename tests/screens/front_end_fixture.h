// The whole program on the headless backend, started on a copy of the demo
// data, driven as a player drives it: clicks and keys go through the real
// main loop and window procedure. The cursor thread is held, so the pointer
// position the buttons are hit-tested at is the one the test clicks at.
// Each test can leave pictures of the screens it passed under the build
// folder ("screen-pictures/<test>-<name>.png"). A notice or message box
// that comes up is answered by a click (Yes) once it has waited a moment, and
// a save or load panel opened modally (army files) is cancelled, unless
// the test plays that panel itself.
#pragma once

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class FrontEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Passes of the main loop until the queue is empty and nothing is due
    // (at least `passes`).
    void Run(int passes = 5);
    // Runs passes until `done` holds; false when it never did.
    bool RunUntil(const std::function<bool()>& done, int passes = 20000);
    // A left (or right) click: the pointer moves there, then press and release.
    void Click(int x, int y, bool right = false);
    void MoveTo(int x, int y);
    // Press at one point, move with the button held, release at the other.
    void Drag(int x1, int y1, int x2, int y2);
    // A press and release through the accelerator table.
    void Key(uint16_t vk);
    // Writes the page now shown.
    void Snapshot(const std::string& name);

    TempFolder folder_;
    // The test answers the modal save and load panels itself.
    std::atomic<bool> playsPanels_{false};

private:
    // A notice or message box waits inside whatever the player's last click
    // started; this answers it as the player would (a click, Yes), from
    // beside the waiting loop.
    void AnswerBoxes();
    std::atomic<bool> stop_{false};
    std::thread answerer_;
};
