#pragma once
// CGlobalOptionsDB: the options database layer between the lite store and the engine options
// object. It registers the indicator, download and intraday settings and the date-time (double)
// settings, offers the doubles by id, and holds run-time members that many subsystems share:
// the market time service, the Norgate structures and bridge loader, the engine window, the
// stop flag, the trading-hours fractions, the dashboard source list and the minute table.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "common/settings/global_options_lite.h"
#include "engine/settings/market_time_service.h"
#include "engine/settings/pdu_dll_loader.h"
#include "platform/win/hwnd.h"

class CNorgateTypeLists;
class CVDBTableNorgateMaster;
class CEODHDRequestCatalog;
class CFMPRequestCatalog;
class CVDBTableBase;

// One dashboard line: a historic source with symbols on disk.
struct CDashBoardSourceInfo {
    std::int32_t sourceId = 0;
    std::int32_t symbolCount = 0;
    CString sourceName;
};

class CGlobalOptionsDB : public CGlobalOptionsNew2 {
  public:
    CGlobalOptionsDB();
    ~CGlobalOptionsDB() override;

    void Initialize() override;
    void Load() override;

    // Operations the engine options object implements; at this level they do nothing or
    // answer null.
    virtual void RouteRequest(void* request) { (void)request; }
    virtual bool IsBarDayComplete(double date, std::int32_t historicSourceId) const;
    virtual std::int32_t GetLookbackStart(std::int32_t fieldId, wchar_t period, std::int32_t start,
                                          std::int32_t p0, std::int32_t p1, std::int32_t p2,
                                          std::int32_t p3) const {
        (void)fieldId, (void)period, (void)p0, (void)p1, (void)p2, (void)p3;
        return start;
    }

    // The double settings by id: -1 for an id that is no double setting.
    double GetDoubleOption(std::int32_t id) const;
    // True when the value changed and was written; false when the id is no double setting, the
    // value is already held, or the registry write failed (the held value then stays).
    bool SetDoubleOption(std::int32_t id, double value);

    // True when the time of day lies before the start or after the end of regular trading
    // hours; a date-time of 0 is never outside.
    bool IsOutsideTradingHours(double dateTime) const;
    double GetTradingStart() const { return tradingStart_.load(); }
    double GetTradingEnd() const { return tradingEnd_.load(); }

    CMarketTimeService& GetMarketTime() { return marketTime_; }
    const CMarketTimeService& GetMarketTime() const { return marketTime_; }

    // Norgate: the bridge loader (null when the installation check did not accept Norgate), the
    // version flag, the type lists and master table that the Norgate updater hands over, and
    // the index symbol maps its symbol loader fills.
    CPDUDLLLoader* GetNorgateLoader() const { return norgateLoader_.get(); }
    bool IsNorgateVersionOk() const { return norgateVersionOk_.load(); }
    void SetNorgateTypeLists(std::shared_ptr<CNorgateTypeLists> lists) {
        norgateTypeLists_ = std::move(lists);
    }
    CNorgateTypeLists* GetNorgateTypeLists() const { return norgateTypeLists_.get(); }
    void SetNorgateMaster(CVDBTableNorgateMaster* master) { norgateMaster_.store(master); }
    CVDBTableNorgateMaster* GetNorgateMaster() const { return norgateMaster_.load(); }
    void SetIndexSymbol(bool australian, std::int32_t assetId, const CString& symbol);
    CString GetIndexSymbol(bool australian, std::int32_t assetId) const;

    // The GUI thread's window, target of every worker's notifications.
    void SetEngineWindow(HWND window) { engineWindow_.store(window); }
    HWND GetEngineWindow() const { return engineWindow_.load(); }
    // Set when the worker threads are told to stop; workers poll it.
    void SetStopping(bool stopping) { stopping_.store(stopping); }
    bool IsStopping() const { return stopping_.load(); }

    // The provider request catalogues, owned once handed over.
    void SetRequestCatalogs(std::shared_ptr<CEODHDRequestCatalog> eodhd,
                            std::shared_ptr<CFMPRequestCatalog> fmp) {
        eodhdCatalog_ = std::move(eodhd);
        fmpCatalog_ = std::move(fmp);
    }
    CEODHDRequestCatalog* GetEODHDCatalog() const { return eodhdCatalog_.get(); }
    CFMPRequestCatalog* GetFMPCatalog() const { return fmpCatalog_.get(); }

    // The dashboard list: the options object owns the records from the moment they are added.
    void AddDashboardSource(std::unique_ptr<CDashBoardSourceInfo> info);
    std::vector<CDashBoardSourceInfo> GetDashboardSources() const;

    // HHMM code of every minute of the day (0000 to 2359).
    const std::array<std::int16_t, 1440>& GetMinuteCodes() const { return minuteCodes_; }

  protected:
    void SetTradingHours(double start, double end) {
        tradingStart_.store(start);
        tradingEnd_.store(end);
    }
    // The Norgate installation check keeps the loader and clears the flag.
    void SetNorgateLoader(std::unique_ptr<CPDUDLLLoader> loader) { norgateLoader_ = std::move(loader); }
    void SetNorgateVersionOk(bool ok) { norgateVersionOk_.store(ok); }

  private:
    CMarketTimeService marketTime_;
    std::shared_ptr<CNorgateTypeLists> norgateTypeLists_;
    mutable std::mutex indexMutex_;
    std::unordered_map<std::int32_t, CString> usIndexSymbols_;
    std::unordered_map<std::int32_t, CString> auIndexSymbols_;
    std::unique_ptr<CPDUDLLLoader> norgateLoader_;
    std::atomic<bool> norgateVersionOk_{true};
    std::atomic<CVDBTableNorgateMaster*> norgateMaster_{nullptr};
    std::atomic<HWND> engineWindow_{nullptr};
    std::atomic<bool> stopping_{false};
    std::shared_ptr<CEODHDRequestCatalog> eodhdCatalog_;
    std::shared_ptr<CFMPRequestCatalog> fmpCatalog_;
    std::atomic<double> tradingStart_{0};
    std::atomic<double> tradingEnd_{0};
    mutable std::mutex dashboardMutex_;
    std::vector<std::unique_ptr<CDashBoardSourceInfo>> dashboardSources_;
    std::array<std::int16_t, 1440> minuteCodes_{};
};
