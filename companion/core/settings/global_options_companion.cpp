/*
 * Keeps the companion's own settings in memory, backed by the registry, on top of the settings of
 * the base class. The constructor makes the holders from the option table, Load fills them, and
 * the setters change memory first and write to the registry only when the value really changed.
 * Numbers are atomics and texts sit in locked holders, so single values can be read while another
 * thread sets them. Start-up calls Initialize and then BuildSourceLists; later, a moved engine
 * counter makes ReloadIfEngineSettingsChanged run Initialize again.
 */
#include "companion/core/settings/global_options_companion.h"

#include <tuple>
#include <utility>

#include "common/catalogue/field_catalog.h"
#include "common/client/request_array.h"
#include "common/settings/source_list_rows.h"
#include "companion/core/settings/companion_option_table.h"
#include "companion/core/settings/grid_color_set.h"

using jov::companion::CompanionOptionRow;
using jov::companion::CompanionOptions;
using jov::companion::FindCompanionOption;
namespace ids = jov::companion::ids;

CGlobalOptionsCompanion::CGlobalOptionsCompanion() {
    SetOwnBasePath(kCompanionRegistryPrefix);
    for (const CompanionOptionRow& row : CompanionOptions()) {
        // These two live in members of their own, which FindText checks before the map, so a map
        // entry would never be reached.
        if (row.id == ids::kDefaultSource || row.id == ids::kDefaultHistoricSource) continue;
        // try_emplace builds the holder in place, which the numbers need because an atomic can be
        // neither copied nor moved.
        if (row.isText)
            texts_.try_emplace(row.id);
        else
            numbers_.try_emplace(row.id, row.defaultNumber);
    }
}

CGlobalOptionsCompanion::~CGlobalOptionsCompanion() = default;

std::atomic<std::int32_t>* CGlobalOptionsCompanion::FindNumber(std::int32_t id) {
    auto it = numbers_.find(id);
    return it == numbers_.end() ? nullptr : &it->second;
}

const std::atomic<std::int32_t>* CGlobalOptionsCompanion::FindNumber(std::int32_t id) const {
    auto it = numbers_.find(id);
    return it == numbers_.end() ? nullptr : &it->second;
}

CLockedText* CGlobalOptionsCompanion::FindText(std::int32_t id) {
    if (id == ids::kDefaultSource) return &defaultSource_;
    if (id == ids::kDefaultHistoricSource) return &defaultHistoricSource_;
    auto it = texts_.find(id);
    return it == texts_.end() ? nullptr : &it->second;
}

const CLockedText* CGlobalOptionsCompanion::FindText(std::int32_t id) const {
    // The cast only reuses the lookup, which changes nothing, and the result goes out as const
    // again.
    return const_cast<CGlobalOptionsCompanion*>(this)->FindText(id);
}

void CGlobalOptionsCompanion::Initialize() {
    // Initialize also runs on every reload, so the catalogue is made once and then kept.
    if (!catalog_) catalog_ = std::make_unique<CFieldCatalog>();
    Load();
    SetDefaults();
    Load();
}

void CGlobalOptionsCompanion::Load() {
    CGlobalOptionsLite::Load();
    for (const CompanionOptionRow& row : CompanionOptions()) {
        // The holders are used without a null check: the constructor made one for each row of this
        // same table.
        if (row.isText)
            FindText(row.id)->Set(ReadSettingString(kOwnKey, row.valueName, row.defaultText));
        else
            FindNumber(row.id)->store(
                row.rule.Apply(ReadSettingInt(kOwnKey, row.valueName, row.defaultNumber)));
    }
}

std::int32_t CGlobalOptionsCompanion::GetLong(std::int32_t id) const {
    if (const auto* number = FindNumber(id)) return number->load();
    return CGlobalOptionsLite::GetLong(id);
}

CString CGlobalOptionsCompanion::GetString(std::int32_t id) const {
    // Unlike GetLong, an unknown id does not go on to the base class but gives an empty string.
    const CLockedText* text = FindText(id);
    return text ? text->Get() : CString();
}

bool CGlobalOptionsCompanion::SetLong(std::int32_t id, std::int32_t value) {
    std::atomic<std::int32_t>* number = FindNumber(id);
    // One exchange both stores and compares, so of two threads setting the same new value only one
    // goes on to write it. False means either an unknown id or no change.
    if (!number || number->exchange(value) == value) return false;
    // A refused write leaves the registry as it was; the new value holds for this run.
    std::ignore = WriteSettingInt(kOwnKey, FindCompanionOption(id)->valueName, value);
    if (id == ids::kGridLineIntensity) {
        // The pointer is read once into a local, so the null test and the call see the same
        // object.
        if (CGridColorSet* colors = gridColors_.load()) colors->SetLineIntensity(value);
    }
    return true;
}

bool CGlobalOptionsCompanion::SetString(std::int32_t id, const CString& text) {
    CLockedText* held = FindText(id);
    if (!held || !held->Change(text)) return false;
    // A text the registry does not take (too long) is used but not stored.
    std::ignore = WriteSettingString(kOwnKey, FindCompanionOption(id)->valueName, text);
    return true;
}

void CGlobalOptionsCompanion::SetSettingsCounterRequest(std::unique_ptr<CRequestArray> request) {
    counterRequest_ = std::move(request);
}

bool CGlobalOptionsCompanion::ReloadIfEngineSettingsChanged() {
    const std::uint32_t count = counters_.Get(CSettingsCounters::kGeneralPreferencesChangeSlot);
    // The new count is stored before the reload, so a change that arrives during it still differs
    // at the next call.
    if (lastGeneralChangeCount_.exchange(count) == count) return false;
    Initialize();
    return true;
}

void CGlobalOptionsCompanion::BuildSourceLists() {
    using namespace jov::options;
    auto offered = [this](const SourceListRow& row) { return IsSourceOffered(row); };
    AddOfferedSources(realtimeSources_, DaySourceRows(), offered);
    AddOfferedSources(historicSources_, HistoricServiceSourceRows(), offered);
    AddOfferedSources(historicSources_, NorgateSourceRows(), offered);
    AddOfferedSources(historicSources_, StockWatchSourceRows(), offered);
    // The defaults are resolved last, once both lists are filled.
    ResolveDefaultSources();
}
