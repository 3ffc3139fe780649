#pragma once
// COptionsQuoteSettings: the quote layer's settings answered by the engine's options object.
// The engine installs one at start-up (InstallQuoteSettings) before the day-quote thread runs.

#include "engine/quotes/quote_settings.h"
#include "engine/settings/global_options.h"

class COptionsQuoteSettings : public IQuoteSettings {
  public:
    explicit COptionsQuoteSettings(CGlobalOptions& options) : options_(options) {}

    std::int32_t GetLongOption(std::int32_t id) const override { return options_.GetLongOption(id); }
    CString GetStringOption(std::int32_t id) const override { return options_.GetStringOption(id); }
    bool SetLongOption(std::int32_t id, std::int32_t value) override {
        return options_.SetLongOption(id, value);
    }
    const CSourceList& GetRealtimeSources() const override { return options_.GetRealtimeSourceList(); }
    const CSourceList& GetHistoricSources() const override { return options_.GetHistoricSourceList(); }
    bool IsOutsideTradingHours(double dateTime) const override {
        return options_.IsOutsideTradingHours(dateTime);
    }
    const CFieldCatalog* GetFieldCatalog() const override { return options_.GetFieldCatalog(); }
    bool OpenEngineDataFile(const CString& name, CFile& file, int mode) override {
        return options_.OpenEngineDataFile(name, file, mode);
    }

  private:
    CGlobalOptions& options_;
};

// Installs settings over the options object for the life of the process (the object must live
// as long); returns them.
IQuoteSettings& InstallQuoteSettings(CGlobalOptions& options);
