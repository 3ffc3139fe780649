// The Norgate asset summary without the Norgate bridge: two line feeds, or nothing when the
// Norgate table of the view's kind is missing.

#include "engine/gui/asset_summary_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine_workers.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

namespace {

class FakeNorgate : public INorgateWorker {
  public:
    CWinThread* GetWinThread() override { return nullptr; }
    void SetNotifyWindow(HWND) override {}
    void RequestStop() override {}
    bool IsNorgateTableOpen(int kind) const override { return kind == 2; }
};

TEST(AssetSummaryViewTest, WithoutTheBridgeTheSummaryHoldsTwoLineFeeds) {
    auto options = std::make_unique<CGlobalOptions>();
    options->Initialize();
    SetGlobalOptions(options.get());
    CGlobalDoc doc;
    FakeNorgate norgate;
    doc.m_pNorgate = &norgate;
    options->SetGlobalDoc(&doc);

    CAssetSummaryView view;
    view.m_nDatabaseKind = 5;  // no table of that kind: nothing shown
    view.ShowNorgateAssetSummary(1234);
    EXPECT_EQ(view.GetText(), CString());
    view.m_nDatabaseKind = 2;
    view.ShowNorgateAssetSummary(1234);
    EXPECT_EQ(view.GetText(), CString(L"\n\n"));

    doc.m_pNorgate = nullptr;
    options->SetGlobalDoc(nullptr);
    SetGlobalOptions(nullptr);
}

}  // namespace
