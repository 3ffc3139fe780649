#pragma once
// The settings and engine-wide services the quote layer reads: long and text settings by
// option id, the real-time and historical source lists, the trading-hours test and the field
// catalogue. The engine's options object answers them (COptionsQuoteSettings); it is installed
// once at start-up, before any quote set exists.

#include <cstdint>

#include "platform/win/cstring.h"

class CFieldCatalog;
class CFile;
class CSourceList;

// Modes of OpenEngineDataFile.
inline constexpr int kDataFileRead = 0;
inline constexpr int kDataFileWrite = 1;
inline constexpr int kDataFileDelete = 2;

class IQuoteSettings {
  public:
    virtual ~IQuoteSettings() = default;
    // -1 for an id the store does not hold; 0 for a setting never set.
    virtual std::int32_t GetLongOption(std::int32_t id) const = 0;
    virtual CString GetStringOption(std::int32_t id) const = 0;
    virtual bool SetLongOption(std::int32_t id, std::int32_t value) = 0;
    virtual const CSourceList& GetRealtimeSources() const = 0;
    virtual const CSourceList& GetHistoricSources() const = 0;
    virtual bool IsOutsideTradingHours(double dateTime) const = 0;
    // Null until the catalogue is built.
    virtual const CFieldCatalog* GetFieldCatalog() const = 0;
    // A file of the engine's data folder: read (0), created for writing (1) or deleted (2).
    // True when opened; a failure to open has been reported to the user already.
    virtual bool OpenEngineDataFile(const CString& name, CFile& file, int mode) = 0;
};

void SetQuoteSettings(IQuoteSettings* settings);
// Null while none is installed; the quote layer then reads every setting as 0 and every list
// as empty.
IQuoteSettings* GetQuoteSettings();

// Shorthands over the installed settings.
std::int32_t QuoteLongOption(std::int32_t id);
CString QuoteStringOption(std::int32_t id);
bool SetQuoteLongOption(std::int32_t id, std::int32_t value);
// The name of a source id (the real-time list's entry, else the fixed names).
CString QuoteSourceName(int sourceId);
