#pragma once
// Sources run on the test's thread: the engine's options with the providers' registrations and
// Yahoo's history on, and an owner historic thread that is never started (its pool stays empty),
// posting to a window of the test.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/status_logs.h"
#include "engine/historic/thread/historic_thread.h"
#include "engine/historic/thread/historicals.h"
#include "engine/providers/registry.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_ids.h"
#include "platform/win/window.h"

namespace jov::historic::test {

class UnstartedOwnerTest : public ::testing::Test {
  protected:
    UnstartedOwnerTest() {
        RegisterProviderSources();
        options_.Initialize();
        options_.SetStringOption(jov::options::ids::kTimeServers, L" ");  // no public time server is asked
        options_.SetLongOption(277, 1);                                   // Yahoo's history on
        options_.BuildSourceLists();
        SetGlobalOptions(&options_);
        window_.Create(L"notification window");
        owner_ = std::make_unique<CHistoricThread>();
        owner_->SetNotifyWindow(window_);
    }
    ~UnstartedOwnerTest() override {
        owner_.reset();
        SetGlobalOptions(nullptr);
    }

    // The source, its status log cleared, initialised with the owner.
    std::unique_ptr<CHistoricals> Source(const wchar_t* letter, std::int32_t id) {
        GetStatusLog(id)->Clear();
        auto source = std::make_unique<CHistoricals>(letter, id);
        source->Initialise(owner_.get());
        return source;
    }

    CGlobalOptions options_;
    CWnd window_;
    std::unique_ptr<CHistoricThread> owner_;
};

}  // namespace jov::historic::test
