#include "engine/gui/preferences/preference_actions.h"

#include "engine/gui/open_url.h"
#include "engine/gui/restart_prompt.h"
#include "engine/quotes/day_quote.h"
#include "engine/quotes/day_quote_thread.h"
#include "engine/router/global_doc.h"
#include "engine/settings/global_options.h"

PreferenceActions PreferenceActions::Engine(CGlobalOptions& options) {
    PreferenceActions actions;
    actions.promptRestart = [](bool offerDataDeletion) { PromptRestart(offerDataDeletion); };
    actions.notifyStreamsSettingsChanged = [&options] {
        if (CGlobalDoc* doc = options.GetGlobalDoc()) doc->NotifyStreamsSettingsChanged();
    };
    actions.logHistoricUpdateTimes = [&options] { options.GetMarketTime().LogHistoricUpdateTimes(); };
    actions.openUrl = [](const CString& address) { OpenPageForUser(address); };
    actions.wakeStreamThreads = [&options](int sourceId) {
        if (CGlobalDoc* doc = options.GetGlobalDoc()) doc->WakeStreamThreads(sourceId);
    };
    actions.emptyQuoteSet = [&options](int sourceId) {
        CGlobalDoc* doc = options.GetGlobalDoc();
        auto* quotes = doc ? dynamic_cast<CDayQuoteThread*>(doc->m_pDayQuote) : nullptr;
        if (CDayQuote* set = quotes ? quotes->FindQuoteSet(sourceId) : nullptr) set->DeleteSymbols({L"***"});
    };
    return actions;
}
