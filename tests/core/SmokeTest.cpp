/*
 * A test that always passes, showing the headless test program builds and runs.
 */
#include <gtest/gtest.h>

TEST(Build, HeadlessTestProgramRuns) { SUCCEED(); }
