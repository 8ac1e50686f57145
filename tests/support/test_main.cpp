// Test entry point: every test starts on a fresh headless platform whose
// process exit throws instead of ending the test process.
#include "platform/headless.h"

#include <gtest/gtest.h>

namespace {

class HeadlessEnvironment : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        plat::headless::Reset();
        plat::headless::ThrowOnExit();
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new HeadlessEnvironment);
    return RUN_ALL_TESTS();
}
