#pragma once
// The set-up the Norgate tests share: engine options whose Norgate bridge is the fake library,
// a fresh h2_norgate database in the test's $JOV_HOME, a notification window, and readers of
// the status logs and the window's notices.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/status_logs.h"
#include "engine/database/database.h"
#include "engine/database/kit/kit_database.h"
#include "engine/providers/norgate/norgate_bridge.h"
#include "engine/providers/norgate/norgate_table_set.h"
#include "engine/providers/norgate/table_norgate_master.h"
#include "engine/settings/global_options.h"
#include "platform/win/message_queue.h"
#include "platform/win/window.h"
#include "tests/support/norgate/fake_norgate_data.h"
#include "tests/support/norgate/fake_norgate_options.h"
#include "tests/support/test_home.h"

namespace norgate_test {

using TestOptions = CFakeNorgateOptions;

class NorgateFixture : public ::testing::Test {
  protected:
    NorgateFixture() {
        options_ = std::make_unique<TestOptions>();
        options_->Initialize();
        SetGlobalOptions(options_.get());
        options_->UseFakeBridge();
        window_.Create(L"notification window");
    }
    ~NorgateFixture() override {
        master_.reset();
        database_.Close();
        options_->SetNorgateMaster(nullptr);
        SetGlobalOptions(nullptr);
    }

    void OpenDatabase() {
        RegisterNorgateTableSet();
        const std::string path = (jov::test::TestHome() / "h2_norgate").string();
        OpenLocalDatabase(&database_, CString(std::wstring(path.begin(), path.end()).c_str()), 2);
        ASSERT_TRUE(database_.IsOpen());
    }
    // Opens (once), builds a master on the database and connects it, as the thread's first pass.
    CVDBTableNorgateMaster& Start() {
        if (!database_.IsOpen()) OpenDatabase();
        master_ = std::make_unique<CVDBTableNorgateMaster>(&database_, window_.GetSafeHwnd());
        master_->Connect();
        options_->SetNorgateMaster(master_.get());
        return *master_;
    }
    // Takes the type lists from the bridge, as the thread's first pass.
    void TakeTypeLists() {
        auto lists = std::make_shared<CNorgateTypeLists>();
        norgate_bridge::GetTypeLists(*lists);
        lists->BindKnownIndexes();
        options_->SetNorgateTypeLists(std::move(lists));
    }

    std::int64_t Count(const std::string& sql) {
        auto cursor = database_.Kit()->Select(sql);
        return cursor.RowCount() ? cursor.Value(0, 0).AsInt64() : -1;
    }
    static std::wstring Log(int id) {
        CString text;
        if (CStatusItem* log = GetStatusLog(id)) log->GetText(text);
        return text.GetString();
    }
    bool Noticed(UINT message, WPARAM wParam, LPARAM lParam) {
        MSG msg;
        bool seen = false;
        for (int i = 0; i < 10000 && PeekMessage(&msg, window_.GetSafeHwnd(), 0, 0, PM_REMOVE); ++i)
            seen = seen || (msg.message == message && msg.wParam == wParam && msg.lParam == lParam);
        return seen;
    }

    std::unique_ptr<TestOptions> options_;
    CWnd window_;
    CVDBDatabase database_;
    std::unique_ptr<CVDBTableNorgateMaster> master_;
};

}  // namespace norgate_test
