#include "platform/win/thread_local_storage.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(ThreadLocalStorageTest, EachThreadSeesItsOwnValue) {
    DWORD index = TlsAlloc();
    ASSERT_NE(index, TLS_OUT_OF_INDEXES);
    int mine = 1, theirs = 2;
    EXPECT_EQ(TlsGetValue(index), nullptr);
    EXPECT_TRUE(TlsSetValue(index, &mine));
    std::thread other([&] {
        EXPECT_EQ(TlsGetValue(index), nullptr);
        TlsSetValue(index, &theirs);
        EXPECT_EQ(TlsGetValue(index), &theirs);
    });
    other.join();
    EXPECT_EQ(TlsGetValue(index), &mine);
    EXPECT_TRUE(TlsFree(index));
    EXPECT_FALSE(TlsSetValue(TLS_OUT_OF_INDEXES, &mine));
}

}  // namespace
