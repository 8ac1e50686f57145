// Test entry point: every test starts on a fresh headless platform whose
// process exit throws instead of ending the test process, with the log
// checked for errors the test did not expect (the platform's own tests link
// no game code, so no log).
#include "platform/headless.h"
#ifdef VELMAR_LOG_CHECK
#include "tests/support/log_check.h"
#endif

#include <gtest/gtest.h>

namespace {

class HeadlessEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        plat::headless::Reset();
        plat::headless::ThrowOnExit();
#ifdef VELMAR_LOG_CHECK
        StartLogCheck();
#endif
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HeadlessEnvironment);
    return RUN_ALL_TESTS();
}
