// The generated demo program folder (VELMAR_TEST_GAME_DIR) that tests read.
// CTest generates it before any test; a test binary run by hand generates it
// itself before its first test when it is missing or older than mkdemo.
// When that fails the tests that copy it fail saying why, not obscurely.
#pragma once

#include <string>

// Called by the test main: makes sure the folder is there and current.
void PrepareDemoData();
// Why the demo data cannot be had; empty when it is there.
const std::string& DemoDataProblem();
