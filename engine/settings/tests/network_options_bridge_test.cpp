#include "engine/settings/network_options_bridge.h"

#include <gtest/gtest.h>

#include "engine/net/listener_port.h"
#include "engine/net/net_settings.h"
#include "engine/settings/data_folders.h"
#include "engine/settings/global_options.h"

namespace {

TEST(NetworkOptionsBridge, TheNetworkLayerReadsTheEnginesOptions) {
    jov::net::MoveListenerPortOn();
    auto options = std::make_unique<CGlobalOptions>();
    // The options object puts the redirect listener back on its first port.
    EXPECT_EQ(jov::net::ListenerPort(), 8601);
    options->Initialize();
    SetGlobalOptions(options.get());
    ASSERT_TRUE(options->SetStringOption(jov::options::folder_ids::kFmp, L"/tmp/jov-fmp-cache"));
    EXPECT_EQ(jov::net::NetStringOption(jov::options::folder_ids::kFmp),
              options->GetStringOption(jov::options::folder_ids::kFmp));
    EXPECT_EQ(jov::net::NetStringOption(jov::options::folder_ids::kFmp).Find(L"/tmp/jov-fmp-cache"), 0);
    EXPECT_EQ(jov::net::NetLongOption(jov::net::kOptionEnableCrashReporting),
              options->GetLongOption(jov::net::kOptionEnableCrashReporting));

    SetGlobalOptions(nullptr);
    EXPECT_TRUE(jov::net::NetStringOption(jov::options::folder_ids::kFmp).IsEmpty());
    EXPECT_TRUE(jov::net::IsMarketDay());
}

}  // namespace
