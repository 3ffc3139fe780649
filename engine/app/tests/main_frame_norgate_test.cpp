// Norgate's announcement of new data reaching the main frame: lParam 1 or 10 re-arms the Norgate
// updater's load pass; any other lParam, or Norgate switched off (option 264), does nothing.

#include <gtest/gtest.h>

#include <atomic>

#include "engine/app/engine_globals.h"
#include "engine/app/main_frame.h"
#include "engine/core/engine_workers.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"
#include "platform/win/app.h"

namespace {

class CountingNorgate : public INorgateWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    bool IsNorgateTableOpen(int) const override { return false; }
    void RequestForcedReload() override { ++reloads; }
    std::atomic<int> reloads{0};
};

TEST(MainFrameNorgateTest, OnlyLParamOneOrTenWithNorgateOnReArmsTheLoad) {
    CWinApp app(L"jovEng1");
    CGlobalOptions options;
    options.Initialize();
    SetGlobalOptions(&options);
    CountingNorgate norgate;
    CGlobalDoc doc;
    doc.m_pNorgate = &norgate;
    options.SetGlobalDoc(&doc);
    CEngineGlobals globals;
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->LoadFrame());

    const struct {
        LPARAM lParam;
        int disabled;
        int reloads;
    } cases[] = {{1, 0, 1}, {10, 0, 1}, {2, 0, 0}, {0, 0, 0}, {1, 1, 0}, {10, 1, 0}};
    for (const auto& c : cases) {
        options.SetLongOption(264, c.disabled);
        norgate.reloads = 0;
        frame->SendMessage(globals.GetNorgateMessageId(), 0, c.lParam);
        EXPECT_EQ(norgate.reloads.load(), c.reloads) << "lParam " << c.lParam << " option 264 " << c.disabled;
    }
    frame->DestroyWindow();
    options.SetGlobalDoc(nullptr);
    SetGlobalOptions(nullptr);
}

}  // namespace
