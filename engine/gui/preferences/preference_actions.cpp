#include "engine/gui/preferences/preference_actions.h"

#include "engine/gui/open_url.h"
#include "engine/gui/restart_prompt.h"
#include "engine/options/global_options.h"
#include "engine/router/global_doc.h"

PreferenceActions PreferenceActions::Engine(CGlobalOptions& options) {
    PreferenceActions actions;
    actions.promptRestart = [](bool offerDataDeletion) { PromptRestart(offerDataDeletion); };
    actions.notifyStreamsSettingsChanged = [&options] {
        if (CGlobalDoc* doc = options.GetGlobalDoc()) doc->NotifyStreamsSettingsChanged();
    };
    actions.logHistoricUpdateTimes = [&options] { options.GetMarketTime().LogHistoricUpdateTimes(); };
    actions.openUrl = [](const CString& address) { OpenUrlInBrowser(address.GetString()); };
    actions.wakeStreamThreads = [&options](int sourceId) {
        if (CGlobalDoc* doc = options.GetGlobalDoc()) doc->WakeStreamThreads(sourceId);
    };
    return actions;
}
