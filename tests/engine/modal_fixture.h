// The game window of the modal-loop tests: the program's own window
// procedure behind one that does the cursor thread's part (the pointer
// position the buttons are hit-tested at follows the mouse messages), a
// display with its back buffer, and the title screen as the interrupted mode.
#pragma once

#include "platform/surface.h"
#include "platform/win32.h"
#include "tests/support/log_check.h"

#include <gtest/gtest.h>

#include <functional>

class ModalTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Pumps the queue (PumpMessagesOnce) until `done` holds, at most `passes` times.
    bool PumpUntil(const std::function<bool()>& done, int passes = 2000);

    plat::DirectDraw* dd_ = nullptr;
    HWND window_ = nullptr;

private:
    // The boxes are drawn with no interface sets loaded: their frames refuse.
    const AllowLogErrors noArt_{"Illegal index into GetShape"};
};
