/*
 * Holds the one installed settings object and reads options through it, falling back to 0, empty
 * text, false or an empty list while there is none.
 */
#include "engine/quotes/quote_settings.h"

#include <atomic>

#include "common/settings/source_ids.h"
#include "common/settings/source_list.h"

namespace {

// Not owned here: the installer must keep the object alive while readers may use it. The atomic
// covers the pointer alone.
std::atomic<IQuoteSettings*> gSettings{nullptr};

}  // namespace

void SetQuoteSettings(IQuoteSettings* settings) { gSettings.store(settings); }
IQuoteSettings* GetQuoteSettings() { return gSettings.load(); }

std::int32_t QuoteLongOption(std::int32_t id) {
    // Loaded once, so the null test and the call see the same pointer.
    IQuoteSettings* settings = gSettings.load();
    return settings ? settings->GetLongOption(id) : 0;
}

CString QuoteStringOption(std::int32_t id) {
    IQuoteSettings* settings = gSettings.load();
    return settings ? settings->GetStringOption(id) : CString();
}

bool SetQuoteLongOption(std::int32_t id, std::int32_t value) {
    IQuoteSettings* settings = gSettings.load();
    return settings && settings->SetLongOption(id, value);
}

CString QuoteSourceName(int sourceId) {
    IQuoteSettings* settings = gSettings.load();
    static const CSourceList kEmpty;
    return GetSourceName(settings ? settings->GetRealtimeSources() : kEmpty, sourceId);
}
