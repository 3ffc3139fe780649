#include "engine/providers/jov2/threads/owndata_sources.h"

#include <memory>

#include "engine/historic/thread/broker_pass_gate.h"
#include "engine/historic/thread/data_connection_table.h"
#include "engine/historic/thread/historic_source_profile.h"
#include "engine/providers/jov2/threads/data_connection_jov2.h"
#include "engine/providers/jov2/threads/streaming_thread_jov2.h"
#include "engine/settings/global_options.h"
#include "engine/streaming/stream_class_starters.h"

namespace {

constexpr int kOwnDataStreamSource = 17;
constexpr int kOwnDataHistorySource = 1032;

}  // namespace

void RegisterOwnDataSources() {
    RegisterQuoteStreamClass(kOwnDataStreamSource, &StartThreadWithSet<CStreamingThreadJOV2>);
    RegisterHistoricConnection(kOwnDataHistorySource, &MakeHistoricConnection<CDataConnectionJOV2Historic>);
    RegisterHistoricSourceProfile(kOwnDataHistorySource, {.gate =
                                                              [] {
                                                                  // The own service's history waits on the
                                                                  // E*Trade connection as E*Trade's does.
                                                                  return std::make_unique<CBrokerPassGate>(
                                                                      &CGlobalOptions::GetETradeInfo, false);
                                                              },
                                                          .inFlightLimit = 5,
                                                          .dailyBarsOnly = true});
}
