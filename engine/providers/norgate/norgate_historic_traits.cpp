#include "engine/providers/norgate/norgate_historic_traits.h"

#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/providers/norgate/norgate_answers.h"

namespace {
// The historical source ids, of which the Norgate ones lie between these.
constexpr std::int32_t kFirstNorgateCandidate = 1015;
constexpr std::int32_t kLastNorgateCandidate = 1036;
}  // namespace

void RegisterNorgateHistoricTraits() {
    for (std::int32_t source = kFirstNorgateCandidate; source <= kLastNorgateCandidate; ++source) {
        if (!jov::historic::IsNorgateSource(source)) continue;
        CHistoricSourceTraits traits;
        traits.listedDates = [source](const CString& symbol) { return NorgateSymbolDates(source, symbol); };
        RegisterHistoricSourceTraits(source, std::move(traits));
    }
}
