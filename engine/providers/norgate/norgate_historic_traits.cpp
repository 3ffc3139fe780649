#include "engine/providers/norgate/norgate_historic_traits.h"

#include <memory>
#include <utility>

#include "common/settings/source_ids.h"
#include "engine/historic/source_traits/historic_source_traits.h"
#include "engine/model/bars/historic_settings.h"
#include "engine/providers/norgate/norgate_answers.h"
#include "engine/providers/norgate/norgate_symbol_answers.h"

void RegisterNorgateHistoricTraits() {
    // The Norgate ids lie between its first and last, with others among them.
    for (std::int32_t source = kHistoricSourceNorgateUs; source <= kHistoricSourceNorgateCanadaIndices;
         ++source) {
        if (!jov::historic::IsNorgateSource(source)) continue;
        CHistoricSourceTraits traits;
        traits.listedDates = [source](const CString& symbol) { return NorgateSymbolDates(source, symbol); };
        traits.symbolAnswers = [](std::int32_t sourceId, const CString& symbol) {
            return std::make_unique<CNorgateSymbolAnswers>(sourceId, symbol);
        };
        RegisterHistoricSourceTraits(source, std::move(traits));
    }
}
