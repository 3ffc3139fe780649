// FinDynamics' answers as its client reads them: the user record, the quota, the list of data
// items (tids), the estimate facts and the facts of a period. The first byte picks the reader.

#include <cstddef>
#include <cstdint>

#include "engine/providers/findynamics/findynamics_request.h"
#include "fuzz/fuzz_input.h"

namespace {

enum Reader { kUser, kQuota, kTids, kEstimates, kFacts, kReaderCount };

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    jov::fuzz::FuzzInput input(data, size);
    const int reader = input.Choose(kReaderCount);
    CFinDynamicsSimpleRequest request;
    jov::fuzz::DeliverAnswer(request, input);
    switch (reader) {
        case kUser:
            request.ReadUserAnswer();
            break;
        case kQuota:
            request.ReadQuotaAnswer();
            break;
        case kTids:
            request.ReadTidsAnswer();
            break;
        case kEstimates:
            request.ReadEstimatesAnswer();
            break;
        default:
            request.ReadFactsAnswer();
            break;
    }
    return 0;
}
