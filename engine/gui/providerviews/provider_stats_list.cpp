#include "engine/gui/providerviews/provider_stats_list.h"

#include <initializer_list>
#include <numeric>
#include <utility>

#include "common/catalogue/field_catalog.h"
#include "common/catalogue/fx.h"
#include "engine/database/rec_hist_stats.h"
#include "engine/database/rec_summary.h"
#include "platform/com/ole_variant.h"

namespace {

using Row = ProviderStatsLayout::Row;

struct IdRange {
    std::int32_t low;
    std::int32_t high;
};

bool InRanges(std::int32_t id, std::initializer_list<IdRange> ranges) {
    for (const IdRange& range : ranges)
        if (id >= range.low && id <= range.high) return true;
    return false;
}

std::vector<std::int32_t> Consecutive(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> ids(static_cast<size_t>(last - first + 1));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

// A record's display value as the item holds it: a text, a number, or nothing.
jov::ui::PropValue ToPropValue(const COleVariant& value) {
    switch (value.vt) {
        case VT_BSTR:
            return CString(value.bstrVal);
        case VT_R8:
            return value.dblVal;
        case VT_I4:
            return static_cast<double>(value.lVal);
        default:
            return std::monostate();
    }
}

}  // namespace

const ProviderStatsLayout& EODHDStatsLayout() {
    static const ProviderStatsLayout layout{
        {
            {L"General",
             {10122, 10116, 10074, 10126, 70766, 70767, 70768, 70769, 70770, 70771, 70772, 70773, 70774,
              70775, 70776, 70708, 70702, 70777, 70778, 70779, 70780, 70781, 70782, 70783, 70703, 70850,
              70784, 70785, 70786, 70787, 70788, 70789, 70705, 70710, 70790, 70849, 70864, 70865}},
            {L"Highlights",
             {70711, 70791, 70792, 70726, 70793, 70794, 70795, 70796, 70725, 10128, 70797, 70798, 70799,
              70800, 70801, 70802, 70803, 70804, 70805, 70806, 70807, 70808, 70809, 70810, 70811}},
            {L"Valuation", {70819, 70820, 70821, 70822, 70823, 70824}},
            {L"Stats / Technicals",
             {70716, 70717, 70825, 70826, 70827, 70828, 70830, 70831, 70832, 70712, 70713, 70714, 70721,
              70720}},
            {L"Splits / Dividends", {70724, 70833, 70737, 70738, 70834, 70835}},
            {L"Analyst Ratings", {70812, 70813, 70814, 70815, 70816, 70817, 70818}},
            {L"Bonds (extra)",
             {70846, 70847, 70848, 70884, 70885, 70886, 70887, 70888, 70890, 70889, 70891, 70863,
              70866, 70860, 70876, 70877, 70881, 70882, 70892, 70893, 70894, 70895, 70883}},
            {L"Crypto (extra)", {70839, 70840, 70841, 70842, 70843, 70844, 70845}},
            {L"ETF (extra)", {70855, 70875, 70853, 70868, 70869, 70861, 70870, 70871, 70872}},
            {L"Funds (extra)",
             {70851, 70852, 70854, 70873, 70874, 70853, 70855, 70856, 70857, 70858, 70859, 70861, 70862}},
        },
        [](std::int32_t id) {
            if (InRanges(id, {{10074, 10074},
                              {10116, 10116},
                              {10122, 10122},
                              {10126, 10126},
                              {70702, 70703},
                              {70705, 70705},
                              {70708, 70708},
                              {70766, 70789},
                              {70846, 70852},
                              {70875, 70895}}))
                return Row::Summary;
            if (InRanges(id, {{10128, 10128},
                              {70710, 70714},
                              {70716, 70717},
                              {70720, 70721},
                              {70724, 70726},
                              {70737, 70738},
                              {70790, 70828},
                              {70830, 70835},
                              {70839, 70845},
                              {70853, 70874}}))
                return Row::HistStats;
            return Row::None;
        }};
    return layout;
}

const ProviderStatsLayout& FMPStatsLayout() {
    static const ProviderStatsLayout layout{
        {
            {L"General", {10122, 10116, 10074, 10126, 70710}},
            {L"Highlights", {70711}},
            {L"Stats / Technicals", {70712}},
            {L"Key Metrics (TTM)", Consecutive(100002, 100058)},
            {L"Ratios (TTM)", Consecutive(100502, 100555)},
            {L"Targets", Consecutive(70896, 70904)},
        },
        [](std::int32_t id) {
            if (InRanges(id, {{10074, 10074}, {10116, 10116}, {10122, 10122}, {10126, 10126}}))
                return Row::Summary;
            if (InRanges(id, {{70710, 70712}, {70896, 70904}, {100002, 100058}, {100501, 100555}}))
                return Row::HistStats;
            return Row::None;
        }};
    return layout;
}

CProviderStatsList::CProviderStatsList(const ProviderStatsLayout& layout)
    : m_layout(layout), m_list(m_ownList), m_cellFormat(m_ownCellFormat) {}

CProviderStatsList::CProviderStatsList(const ProviderStatsLayout& layout, jov::ui::CBCGPPropList& list,
                                       CGridCellFormat& format)
    : m_layout(layout), m_list(list), m_cellFormat(format) {}

void CProviderStatsList::BuildPropertyList(const CFieldCatalog& catalog) {
    m_list.RemoveAll();
    m_items.clear();
    for (const ProviderStatsGroup& group : m_layout.groups) {
        auto heading = std::make_unique<jov::ui::CBCGPProp>(CString(group.name));
        for (const std::int32_t fieldId : group.fieldIds) {
            const CFx* entry = catalog.GetFieldDef(fieldId);
            if (!entry) continue;
            auto item = std::make_unique<CjovBCGPProp>(
                *entry, entry->valueKind == 0 ? jov::ui::PropValue(CString()) : jov::ui::PropValue(0.0),
                reinterpret_cast<std::intptr_t>(this));
            item->SetCellFormat(&m_cellFormat);
            m_items.push_back(item.get());
            heading->AddSubItem(std::move(item));
        }
        m_list.AddProperty(std::move(heading));
    }
}

bool CProviderStatsList::FillPropertyValues(CVDBTableBase* summaryTable, CVDBTableBase* statsTable,
                                            const CString& symbol) {
    bool found = false;
    std::unique_ptr<CVDBRecSummary> summary =
        summaryTable && !symbol.IsEmpty() ? LoadSummaryRecord(summaryTable, symbol, found, false) : nullptr;
    if (!found) summary.reset();
    found = false;
    std::unique_ptr<CVDBRecHistStats> stats =
        statsTable && !symbol.IsEmpty() ? LoadHistStatsRecord(statsTable, symbol, found, false) : nullptr;
    // The statistics row holds its table's lock while it lives: it is let go first.
    if (stats) stats->UnlockTable();
    if (!found) stats.reset();
    bool changed = false;
    for (CjovBCGPProp* item : m_items) {
        const std::int32_t fieldId = item->GetFieldId();
        CVDBRecSymbolProfile* record = nullptr;
        switch (m_layout.rowOf(fieldId)) {
            case Row::Summary:
                record = summary.get();
                break;
            case Row::HistStats:
                record = stats.get();
                break;
            case Row::None:
                break;
        }
        // A value the provider never gave shows empty, not as 0.
        const jov::ui::PropValue value = record && record->HasFieldValue(fieldId)
                                             ? ToPropValue(record->GetDisplayValue(fieldId))
                                             : jov::ui::PropValue(std::monostate());
        changed = item->SetDisplayValue(value) || changed;
    }
    return changed;
}
