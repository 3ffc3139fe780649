#pragma once
// CGlobalOptionsCompanion: the companion's one options object. It serves the companion's own
// settings (default sources, trailing-stop defaults, custom column headers, the layouts of the
// grid's views, the grid-line intensity), read from and written to the companion's own key, and
// through the engine-settings reader a read-only view of the engine's settings (source switches,
// the Norgate switch, the alternate font, crash reporting), which it never writes.
//
// The user-interface thread changes the own settings; the data thread reloads every setting when
// the engine reports a change. So that neither sees a half-replaced value, whole numbers are
// atomic words and texts are replaced under their own lock. The source lists are built once at
// start-up and do not change afterwards.

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "common/settings/global_options_lite.h"
#include "common/settings/locked_text.h"
#include "platform/win/cstring.h"

class CGridColorSet;
class CRequestArray;

// The companion's own registry base path; its values live in the sub-key "Settings".
inline constexpr const wchar_t* kCompanionRegistryPrefix = L"Software\\Vantrell\\jovCompanion\\";

class CGlobalOptionsCompanion : public CGlobalOptionsLite {
  public:
    // Own base path the companion's key, engine base path the engine's; own texts empty.
    CGlobalOptionsCompanion();
    ~CGlobalOptionsCompanion() override;

    // Builds the field catalogue when there is none, then Load, SetDefaults and Load again.
    void Initialize() override;
    // 1000, 1003 and 1013 are the companion's; every other id the reader's (-1 when unknown).
    std::int32_t GetLong(std::int32_t id) const override;
    // The companion's texts (19, 35, 1001, 1002, 1004 to 1011, 1014, 1015); empty for any other
    // id, the reader's own texts included.
    CString GetString(std::int32_t id) const override;
    // Sets one of the companion's whole numbers (1000, 1003, 1013) and writes it to the
    // companion's key. True when the value changed, even when the registry refused it (the new
    // value then holds for the rest of the run); false for the value held or any other id, which
    // changes nothing (an engine setting is never written from here).
    bool SetLong(std::int32_t id, std::int32_t value) override;
    // The same for the companion's texts (exact comparison). A text longer than the registry
    // takes is held for the rest of the run but not stored.
    virtual bool SetString(std::int32_t id, const CString& text);
    // The engine's settings (from the engine's key), then the companion's own.
    void Load() override;

    // Once at start-up, after Initialize: appends the sources the engine offers to the two lists,
    // normalises the default sources in memory (the registry keeps what the user stored) and
    // resolves their ids into the settings counters.
    void BuildSourceLists();

    // After the data thread has copied the engine's counters into GetSettingsCounters(): when the
    // engine's general preferences change count (the answer's second row, raised when its General
    // page stores a changed value) differs from the one last seen, remembers it and reads every
    // setting again (without rebuilding the lists or normalising the default sources). The other
    // change counts move with stored history and source data, which need no reload. True when it
    // reloaded.
    bool ReloadIfEngineSettingsChanged();

    // The request with which the data thread asks the engine for its settings counters, built
    // once at start-up and owned here from then on; null until handed over.
    void SetSettingsCounterRequest(std::unique_ptr<CRequestArray> request);
    CRequestArray* GetSettingsCounterRequest() const { return counterRequest_.get(); }

    // The process-wide grid colours, which take every new grid-line intensity; null for none.
    void SetGridColorSet(CGridColorSet* colors) { gridColors_.store(colors); }

  private:
    std::atomic<std::int32_t>* FindNumber(std::int32_t id);
    const std::atomic<std::int32_t>* FindNumber(std::int32_t id) const;
    CLockedText* FindText(std::int32_t id);
    const CLockedText* FindText(std::int32_t id) const;

    // Ids 1000, 1003 and 1013; the maps are complete after the constructor.
    std::unordered_map<std::int32_t, std::atomic<std::int32_t>> numbers_;
    // The own texts but the two default sources, which live in the reader's members.
    std::unordered_map<std::int32_t, CLockedText> texts_;
    std::unique_ptr<CRequestArray> counterRequest_;
    std::atomic<CGridColorSet*> gridColors_{nullptr};
    std::atomic<std::uint32_t> lastGeneralChangeCount_{0};
};
