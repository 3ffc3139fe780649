#include <gtest/gtest.h>

#include <cstdlib>

namespace jov::test {
void InstallFreshHomeListener();
}

int main(int argc, char** argv) {
    // Tests run headless: a run on a desktop shows no window and grabs no key. The GUI tests
    // start a virtual display of their own.
    unsetenv("DISPLAY");
    ::testing::InitGoogleTest(&argc, argv);
    jov::test::InstallFreshHomeListener();
    return RUN_ALL_TESTS();
}
