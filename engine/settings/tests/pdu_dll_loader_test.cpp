#include "engine/settings/pdu_dll_loader.h"

#include <gtest/gtest.h>

#include "tests/support/cstring_print.h"

namespace {

// The stand-in bridge built next to this test program (tests/fixtures/fake_pdu_bridge.cpp).
constexpr const wchar_t* kFakeBridge = L"jovFakePdu.dll";

int CallsThatReachedTheBridge(CPDUDLLLoader& loader) {
    using Count = int (*)();
    auto count = reinterpret_cast<Count>(GetProcAddress(loader.GetHandle(), "fake_bridge_call_count"));
    return count ? count() : -1;
}

TEST(PDLL, LoadIsCountedAndTheLastUnloadForgetsTheName) {
    CPDUDLLLoader loader;
    ASSERT_TRUE(loader.SetFileName(kFakeBridge));
    EXPECT_TRUE(loader.Load());
    EXPECT_FALSE(loader.Load());  // already loaded
    EXPECT_EQ(loader.GetLoadCount(), 2);

    EXPECT_FALSE(loader.SetFileName(L"other.dll"));  // refused while loaded
    EXPECT_STREQ(loader.GetFileName(), kFakeBridge);

    loader.Unload();
    EXPECT_NE(loader.GetHandle(), nullptr);
    loader.Unload();
    EXPECT_EQ(loader.GetHandle(), nullptr);
    EXPECT_EQ(loader.GetFileName(), nullptr);
    loader.Unload();  // nothing at 0
    EXPECT_EQ(loader.GetLoadCount(), 0);

    EXPECT_FALSE(loader.Load());  // no name any more
    EXPECT_EQ(loader.GetHandle(), nullptr);
}

TEST(PduDllLoader, BridgeFunctionsAreBoundByNameOnFirstUse) {
    CPDUDLLLoader loader;
    ASSERT_TRUE(loader.SetFileName(kFakeBridge));
    ASSERT_TRUE(loader.LoadDirect());
    EXPECT_EQ(loader.GetLoadCount(), 0);  // a direct load is not counted
    EXPECT_FALSE(loader.IsResolved(CPDUDLLLoader::TestConnection));

    int answer = -1;
    EXPECT_TRUE(loader.Call(CPDUDLLLoader::TestConnection, &answer, 7));
    EXPECT_EQ(answer, 7);
    EXPECT_TRUE(loader.IsResolved(CPDUDLLLoader::TestConnection));
    double lastDate = -1;
    EXPECT_TRUE(loader.Call<void>(CPDUDLLLoader::GetLastDate, nullptr, "AAPL", &lastDate));
    EXPECT_EQ(lastDate, 45000.0);
    EXPECT_EQ(CallsThatReachedTheBridge(loader), 2);
}

TEST(PduDllLoader, MissingFunctionIsLookedUpOnceAndNeverCalled) {
    CPDUDLLLoader loader;
    ASSERT_TRUE(loader.SetFileName(kFakeBridge));
    ASSERT_TRUE(loader.LoadDirect());
    int prepared = 5;
    EXPECT_FALSE(loader.Call(CPDUDLLLoader::GetAssetSummary, &prepared, 1));
    EXPECT_EQ(prepared, 5);
    EXPECT_TRUE(loader.IsResolved(CPDUDLLLoader::GetAssetSummary));
    EXPECT_FALSE(loader.Call(CPDUDLLLoader::GetAssetSummary, &prepared, 1));
    EXPECT_EQ(CallsThatReachedTheBridge(loader), 0);
}

TEST(PduDllLoader, AbsentBridgeLeavesTheCallersValues) {
    CPDUDLLLoader loader;
    ASSERT_TRUE(loader.SetFileName(CPDUDLLLoader::kLibraryName));
    EXPECT_FALSE(loader.LoadDirect());
    EXPECT_EQ(loader.GetHandle(), nullptr);
    int answer = -1;
    double lastDate = 12.0;
    EXPECT_FALSE(loader.Call(CPDUDLLLoader::TestConnection, &answer, 7));
    EXPECT_FALSE(loader.Call<void>(CPDUDLLLoader::GetLastDate, nullptr, "AAPL", &lastDate));
    EXPECT_EQ(answer, -1);
    EXPECT_EQ(lastDate, 12.0);
    EXPECT_FALSE(loader.IsResolved(CPDUDLLLoader::TestConnection));
}

TEST(PduDllLoader, ExportNamesOfTheBridge) {
    EXPECT_STREQ(CPDUDLLLoader::ExportName(CPDUDLLLoader::TestConnection), "bridge_TestConnection");
    EXPECT_STREQ(CPDUDLLLoader::ExportName(CPDUDLLLoader::GetLastUpdateTime), "pdubridge_GetLastUpdateTime");
    EXPECT_STREQ(CPDUDLLLoader::ExportName(CPDUDLLLoader::GetHistoricDataResults),
                 "bridge_GetHistoricDataResults");
    EXPECT_EQ(CPDUDLLLoader::ExportName(CPDUDLLLoader::kFunctionCount), nullptr);
}

}  // namespace
