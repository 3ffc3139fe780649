#include "engine/quotes/options_quote_settings.h"

#include <memory>
#include <mutex>

IQuoteSettings& InstallQuoteSettings(CGlobalOptions& options) {
    static std::mutex lock;
    static std::unique_ptr<COptionsQuoteSettings> installed;
    std::lock_guard<std::mutex> guard(lock);
    auto settings = std::make_unique<COptionsQuoteSettings>(options);
    SetQuoteSettings(settings.get());
    // The settings installed before may still be read by a thread that took them; they stay.
    static std::vector<std::unique_ptr<COptionsQuoteSettings>> retired;
    if (installed) retired.push_back(std::move(installed));
    installed = std::move(settings);
    return *installed;
}
