#pragma once
// CGlobalOptions: the engine's one options object. Every thread reads settings from it by
// option id (GetLongOption, GetStringOption) and changes them through SetLongOption and
// SetStringOption, which write the registry at once. It holds the option table's settings
// (engine/settings/option_table.cpp), the deciphered views of the held-enciphered texts and
// run-time state that other subsystems keep here.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/settings/broker_info.h"
#include "engine/settings/data_files.h"
#include "engine/settings/global_options_db.h"
#include "engine/settings/option_table.h"
#include "engine/settings/worker_status_row.h"

class CGlobalDoc;
class CMetaStockReader;
class CVDBTableBase;

// The shared grid-appearance object that the GUI's start-up creates; the option setter passes
// the grid line intensity (option 151) on to it.
class IGridAppearance {
  public:
    virtual ~IGridAppearance() = default;
    virtual void SetLineIntensity(std::int32_t percent) = 0;
};

// What the provider updater threads offer: one of their open tables by name, or null.
class IUpdaterTables {
  public:
    virtual ~IUpdaterTables() = default;
    virtual CVDBTableBase* FindUpdaterTable(std::int32_t historicSourceId,
                                            const wchar_t* tableName) const = 0;
};

class CGlobalOptions : public CGlobalOptionsDB {
  public:
    CGlobalOptions();
    ~CGlobalOptions() override;

    void Initialize() override;
    // GetLongOption: the engine's longs, then the lite store's; -1 for an unknown id.
    std::int32_t GetLong(std::int32_t id) const override;
    // GetStringOption: the engine's texts and plain views, then the lite store's.
    CString GetString(std::int32_t id) const override;
    // ReadStoredSettings, then the settings file stamped with the settings version.
    void Load() override;
    // Fills the object from the registry as the load does, writing nothing.
    void ReadStoredSettings();
    // Reads one setting again from the registry and holds it through its setter, so that what
    // is derived from it follows: a change that another program wrote. False for an id that is
    // no stored setting, or a folder (whose default the load makes).
    bool ReloadSetting(std::int32_t id);
    std::int32_t GetLookbackStart(std::int32_t fieldId, wchar_t period, std::int32_t start, std::int32_t p0,
                                  std::int32_t p1, std::int32_t p2, std::int32_t p3) const override;

    std::int32_t GetLongOption(std::int32_t id) const { return GetLong(id); }
    CString GetStringOption(std::int32_t id) const { return GetString(id); }
    // True when the held value changed and, for a persisted id, reached the registry.
    bool SetLongOption(std::int32_t id, std::int32_t value);
    // As SetLongOption, and also true when only the registry differed: a stored value that the
    // load corrected (one out of its range) is written in its corrected form.
    bool SetLongOptionAndStoredForm(std::int32_t id, std::int32_t value);
    bool SetStringOption(std::int32_t id, CString text);

    // Source lists and default sources.
    void BuildSourceLists();
    static std::int32_t GetRealtimeSourceForHistoric(std::int32_t historicSourceId);
    // 1 when the user named another day source for today's bar of the historic source's group
    // (Yahoo, Norgate, EODHD), with its real-time id and the symbol spelled for it (EODHD's
    // exchange suffix cut, ".AX" on an Australian Norgate symbol without one); else 0.
    int GetAlt0DateSource(std::int32_t historicSourceId, CString& symbol,
                          std::int32_t& realtimeSourceId) const;

    // Norgate: finds the data updater, checks its data-access library's version and loads the
    // bridge library (options 223 and 224, the version flag, the loader).
    void DetectNorgateInstallation();

    // The AAII program folder, the default of the AAII folder settings.
    static CString AaiiProgramFolder();

    // Run-time state kept here for other subsystems.
    void SetGlobalDoc(CGlobalDoc* doc) { globalDoc_.store(doc); }
    CGlobalDoc* GetGlobalDoc() const { return globalDoc_.load(); }
    void SetUpdaterTables(const IUpdaterTables* tables) { updaterTables_.store(tables); }
    std::atomic<bool> companionConnected{false};
    std::atomic<bool> aaiiCompanyTableRead{false};
    std::atomic<bool> ibSessionStarted{false};
    std::atomic<std::int32_t> connectionCount{0};
    std::atomic<std::int32_t> oauthListenerPort{8601};
    std::mutex tdaHistoryLock;  // serialises TD Ameritrade price-history requests
    // The index of the MetaStock folder tree that the PremiumData sources share: made by the
    // first of them to start, released with this object (or by the last source still using it).
    std::shared_ptr<CMetaStockReader> GetMetaStockReader() const {
        std::lock_guard<std::mutex> guard(metaStockLock_);
        return metaStockReader_;
    }
    void SetMetaStockReader(std::shared_ptr<CMetaStockReader> reader) {
        std::lock_guard<std::mutex> guard(metaStockLock_);
        metaStockReader_ = std::move(reader);
    }

    // Values derived at load and by the setters.
    int GetPreMarketHour() const { return preMarketHour_.load(); }
    int GetPreMarketMinute() const { return preMarketMinute_.load(); }
    int GetAfterHoursHour() const { return afterHoursHour_.load(); }
    int GetAfterHoursMinute() const { return afterHoursMinute_.load(); }
    bool HasOwnTdaConsumerKey() const { return ownTdaConsumerKey_.load(); }
    std::int32_t GetCoinMarketCapKeyState() const { return cmcKeyState_.load(); }
    void SetCoinMarketCapKeyState(std::int32_t state) { cmcKeyState_.store(state); }
    double GetYahooSuspendedAt() const { return yahooSuspendedAt_.load(); }
    double GetYahooResumeAt() const { return yahooResumeAt_.load(); }
    // When an access token was stored (a local OLE date) and until when it is usable (seconds on
    // the monotonic clock); 0 without a token.
    double GetTdaAccessTokenTime() const { return tdaTokenTime_.load(); }
    double GetTdaAccessTokenValidUntil() const { return tdaTokenValidUntil_.load(); }
    double GetSchwabAccessTokenTime() const { return schwabTokenTime_.load(); }
    double GetSchwabAccessTokenValidUntil() const { return schwabTokenValidUntil_.load(); }
    CString GetAlertMessage() const { return alertMessage_.Get(); }
    void SetAlertMessage(const CString& text) { alertMessage_.Set(text); }

    // Clears the TD Ameritrade tokens and their day stamps.
    void ClearTDACredentials();

    // The grid-appearance object, once the GUI has made it (null before and after).
    void SetGridAppearance(IGridAppearance* appearance) { gridAppearance_.store(appearance); }
    void SetGridLineIntensity(std::int32_t percent);

    // Data files and folders over this object's folder settings.
    jov::options::CDataFiles GetDataFiles() const;
    bool OpenEngineDataFile(const CString& name, CFile& file, int mode) const;
    // Deletes the local database files in the data folder and the previous one.
    void DeleteDatabaseFiles() const;
    // Removes the provider folders that switches 333 to 339 ask for; at start clears 333 to 337.
    void TidyDataFolders(bool atStart);

    // The help file beside the program, set by the load.
    CString GetHelpFilePath() const { return helpFilePath_.Get(); }

    // Tables of the provider updater threads; null when the source is not served or its updater
    // does not run.
    CVDBTableBase* GetEarningsTable(std::int32_t sourceId) const;
    CVDBTableBase* GetEarningsYearTable() const;
    CVDBTableBase* GetEarningsTrendTable() const;
    CVDBTableBase* GetHistStatsTable(std::int32_t sourceId) const;
    CVDBTableBase* GetEODHDOtherTable() const;
    CVDBTableBase* GetShortInterestTable() const;
    CVDBTableBase* GetDividendsTable(std::int32_t sourceId) const;
    CVDBTableBase* GetOptionDateTable(std::int32_t sourceId) const;
    CVDBTableBase* GetOptionSymbolsTable(std::int32_t sourceId) const;
    CVDBTableBase* GetConstituentsTable() const;
    CVDBTableBase* GetConstituentsHistoricTable() const;
    CVDBTableBase* GetSymbolsTable(std::int32_t sourceId) const;
    CVDBTableBase* GetInsiderTransactionsTable(std::int32_t sourceId) const;
    CVDBTableBase* GetSummaryTable(std::int32_t sourceId) const;
    CVDBTableBase* GetMarketCapTable(std::int32_t sourceId) const;
    CVDBTableBase* GetBulkHistoricTable(std::int32_t sourceId) const;
    // Any table of the accessor list by its accessor's table name (the statement, growth,
    // metric and ratio tables: "BalanceSheet_Q", "GrowthCashFlow_Y", "KeyMetrics_Q" ...).
    CVDBTableBase* GetProviderTable(const wchar_t* tableName, std::int32_t sourceId) const;

    // The broker connections that the historical sources of Tradier, Schwab and E*Trade wait on.
    CBrokerInfoState& GetTradierInfo() { return *brokerHolders_[kTradierHolder]; }
    CBrokerInfoState& GetSchwabInfo() { return *brokerHolders_[kSchwabHolder]; }
    CBrokerInfoState& GetETradeInfo() { return *brokerHolders_[kETradeHolder]; }
    // The account holders of the brokers whose holders the brokers layer installs (E*Trade 3,
    // Interactive Brokers 8, Tradier 13, Schwab 14); a plain state until it does. Install before the workers
    // start: an installed holder lives as long as the options object, and readers keep no copy across an
    // install.
    void InstallBrokerHolder(std::int32_t sourceId, std::unique_ptr<CBrokerInfoState> holder);
    CBrokerInfoState* GetBrokerHolder(std::int32_t sourceId);

    // The worker status board, built with this object; its rows never move.
    CWorkerStatusBoard& GetWorkerStatus() { return workerStatus_; }

    std::int32_t GetTradierBarLimit() const { return tradierBarLimit_.load(); }
    std::int32_t GetSchwabBarLimit() const { return schwabBarLimit_.load(); }

  private:
    std::atomic<std::int32_t>* FindEngineLong(std::int32_t id);
    const std::atomic<std::int32_t>* FindEngineLong(std::int32_t id) const;
    CLockedText* FindEngineText(std::int32_t id);
    const CLockedText* FindEngineText(std::int32_t id) const;
    CLockedText* FindBaseText(std::int32_t id);
    void SetEngineLong(std::int32_t id, std::int32_t value) { FindEngineLong(id)->store(value); }
    void SetTradingTime(std::int32_t id, const CString& text);
    // A setting of the table as the load reads it from the registry.
    std::int32_t StoredLong(const jov::options::LongOptionRow& row) const;
    CString StoredText(const jov::options::StringOptionRow& row, const std::string& passPhrase) const;
    bool SetFolderOption(const jov::options::StringOptionRow& row, CString text);
    bool SetHeldEnciphered(const jov::options::StringOptionRow& row, const CString& text);
    bool WriteText(const wchar_t* valueName, const CString& stored) const;
    // The stored form of a protected text (empty for an empty text); false when the cipher
    // failed.
    bool Encipher(const CString& text, CString& stored) const;

    std::unordered_map<std::int32_t, std::atomic<std::int32_t>> longs_;
    // longs_ by id, for the ids below its size: every quote update reads a few options, and
    // longs_ is complete once the constructor has run (its nodes never move).
    std::vector<std::atomic<std::int32_t>*> longsById_;
    std::unordered_map<std::int32_t, const jov::options::LongOptionRow*> longRows_;
    std::unordered_map<std::int32_t, jov::options::RuntimeReset> runtimeIds_;
    std::unordered_map<std::int32_t, CLockedText> texts_;
    std::unordered_map<std::int32_t, const jov::options::StringOptionRow*> textRows_;
    std::unordered_map<std::int32_t, std::int32_t> plainViews_;

    std::atomic<CGlobalDoc*> globalDoc_{nullptr};
    std::atomic<const IUpdaterTables*> updaterTables_{nullptr};
    std::atomic<int> preMarketHour_{0}, preMarketMinute_{0}, afterHoursHour_{0}, afterHoursMinute_{0};
    std::atomic<bool> ownTdaConsumerKey_{false};
    std::atomic<std::int32_t> cmcKeyState_{0};
    std::atomic<double> yahooSuspendedAt_{0}, yahooResumeAt_{0};
    std::atomic<double> tdaTokenTime_{0}, tdaTokenValidUntil_{0};
    std::atomic<double> schwabTokenTime_{0}, schwabTokenValidUntil_{0};
    enum BrokerHolderSlot {
        kETradeHolder = 0,
        kIBHolder = 1,
        kSchwabHolder = 2,
        kTradierHolder = 3,
        kBrokerHolderCount = 4
    };
    static int BrokerHolderSlotOf(std::int32_t sourceId);
    std::unique_ptr<CBrokerInfoState> brokerHolders_[kBrokerHolderCount] = {
        std::make_unique<CBrokerInfoState>(), std::make_unique<CBrokerInfoState>(),
        std::make_unique<CBrokerInfoState>(), std::make_unique<CBrokerInfoState>()};
    std::atomic<std::int32_t> tradierBarLimit_{20000};
    std::atomic<std::int32_t> schwabBarLimit_{20000};
    CLockedText alertMessage_;
    mutable std::mutex metaStockLock_;
    std::shared_ptr<CMetaStockReader> metaStockReader_;
    CLockedText helpFilePath_;
    std::atomic<IGridAppearance*> gridAppearance_{nullptr};
    CWorkerStatusBoard workerStatus_;
};

// The engine's one options object, registered by the engine's start-up; the free double
// accessors act on it.
void SetGlobalOptions(CGlobalOptions* options);
CGlobalOptions* GetGlobalOptions();
// The engine's global document, through its options: null before the start-up made it and once
// the engine's end deleted it.
CGlobalDoc* GetGlobalDocument();
double GetDoubleOption(std::int32_t id);
bool SetDoubleOption(std::int32_t id, double value);
