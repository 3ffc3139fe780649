#include <gtest/gtest.h>

namespace jov::test {
void InstallFreshHomeListener();
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    jov::test::InstallFreshHomeListener();
    return RUN_ALL_TESTS();
}
