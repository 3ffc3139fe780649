#include "engine/gui/preferences/source_page.h"

#include <cmath>
#include <cwctype>

#include "engine/settings/global_options.h"

using jov::ui::CBCGPProp;
using jov::ui::PropValue;
using jov::ui::PropValueToDouble;
using jov::ui::PropValueToText;

namespace {

// The number of a two-character pair's leading digits.
int PairValue(const CString& text, int at) {
    int value = 0;
    for (int i = at; i < at + 2 && std::iswdigit(static_cast<wint_t>(text[i])); ++i)
        value = value * 10 + (text[i] - L'0');
    return value;
}

}  // namespace

double CPreferencePageSource::UpdateTimeFromText(const CString& stored, const wchar_t* fallback) {
    const CString text = stored.GetLength() == 6 ? stored : CString(fallback);
    return PairValue(text, 0) / 24.0 + PairValue(text, 2) / 1440.0 + PairValue(text, 4) / 86400.0;
}

CString CPreferencePageSource::UpdateTimeToText(double days) {
    if (!jov::ui::CDurationProp::IsValidSpan(days)) return CString();
    const long long seconds = std::llround(std::fabs(days) * 86400.0);
    CString text;
    text.Format(L"%02lld%02lld%02lld", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
    return text;
}

const CPreferencePageSource::Choices& CPreferencePageSource::TimeZoneChoices() {
    static const Choices choices{{kLocalTime, 1}, {kNewYorkTime, 0}};
    return choices;
}

std::unique_ptr<CBCGPProp> CPreferencePageSource::MakeUpdateTimeItem(const PreferenceRow& row,
                                                                     const wchar_t* fallback) const {
    return std::make_unique<jov::ui::CDurationProp>(row.label, UpdateTimeFromText(Text(row.option), fallback),
                                                    row.description);
}

std::unique_ptr<CBCGPProp> CPreferencePageSource::MakeTimeZoneItem(const PreferenceRow& row) const {
    auto item = MakeChoiceItem(row, TimeZoneChoices(), false);
    // Anything but local time is New York time.
    if (Long(row.option) != 1) item->SetValue(PropValue(CString(kNewYorkTime)));
    return item;
}

bool CPreferencePageSource::StoreUpdateTime(std::int32_t option) {
    const CBCGPProp* item = Item(option);
    return item && StoreTextValue(option, UpdateTimeToText(PropValueToDouble(item->GetValue())));
}

void CPreferencePageSource::ScheduleChanged(const std::vector<std::int32_t>& lastUpdateOptions) {
    if (actions_.logHistoricUpdateTimes) actions_.logHistoricUpdateTimes();
    for (std::int32_t option : lastUpdateOptions) options_.SetDoubleOption(option, 0.0);
}

void CPreferencePageSource::StoreUpdateFrequency(std::int32_t option, int maxMinutes) {
    if (StoreClamped(option, 1, maxMinutes) && actions_.notifyStreamsSettingsChanged)
        actions_.notifyStreamsSettingsChanged();
}

std::vector<PreferenceRow> CPreferencePageSource::UpdateRows(const SourceOptions& source) {
    using K = PreferenceKind;
    const CString name = source.providerName;
    return {
        {kUpdateGroup, L"Enable as Day Source", K::YesNo, source.daySource,
         L"If enabled " + name +
             L" is available as a Day Source, if this option is changed you should close and "
             L"restart jov."},
        {kUpdateGroup, L"Enable as Historic Source", K::YesNo, source.historicSource,
         L"If enabled " + name +
             L" is available as a Historic Source, if this option is changed you should close "
             L"and restart jov."},
        {kUpdateGroup, L"Update Frequency (minutes)", K::Number, source.frequency,
         L"Enter the frequency for the snapshot market updates", L"ddd", 1, 240},
        {kUpdateGroup, L"Historic update time", K::Custom, source.updateTime,
         L"(HH:MM:SS) Set time to perform refresh of historic data."},
        {kUpdateGroup, L"Timezone of Historic update time", K::Custom, source.timeZone,
         L"Timezone for the historic update time above"},
    };
}

std::vector<PreferenceRow> CPreferencePageSource::OwnUpdateRows(const SourceOptions& source) {
    std::vector<PreferenceRow> rows;
    for (PreferenceRow& row : UpdateRows(source))
        if (row.option != 0) rows.push_back(std::move(row));
    return rows;
}

PreferenceRow CPreferencePageSource::FolderRow(std::int32_t option) {
    return {L"Preferences", L"File Path", PreferenceKind::Folder, option,
            L"Enter path to store retrieved data"};
}

PreferenceRow CPreferencePageSource::DayDataRow(const SourceOptions& source) {
    return {kStorageGroup, L"Store 'Day Data' symbols and data on exit", PreferenceKind::YesNo,
            source.storeDayData,
            L"If enabled, data remains available for offline use and symbols are added to the feed on next "
            L"connection."};
}

std::vector<PreferenceRow> CPreferencePageSource::IntradayRows(const SourceOptions& source,
                                                               std::int32_t folderOption) {
    std::vector<PreferenceRow> rows{
        {kIntradayGroup, L"Maximum No. of Days", PreferenceKind::Number, source.intradayDays,
         L"Enter the number of days to maintain (0 = no limit)", L"ddddd", 0, 99999},
        {kIntradayGroup, L"Keep retrieved data for reuse", PreferenceKind::YesNo, source.keepRawData,
         L"(Default: Yes) If yes, retrieved data is stored for reuse if data needs to be reloaded into jov, "
         L"avoiding "
         L"lengthy re-requests. If no, the raw data will be deleted when jov closes (data within jov remains "
         L"available)."},
    };
    if (folderOption != 0) {
        PreferenceRow folder = FolderRow(folderOption);
        folder.group = kIntradayGroup;
        rows.insert(rows.begin() + 1, folder);
    }
    return rows;
}

std::vector<PreferenceRow> CPreferencePageSource::UpdateTimeRows(const SourceOptions& source,
                                                                 const wchar_t* group) {
    std::vector<PreferenceRow> rows;
    for (PreferenceRow& row : UpdateRows(source)) {
        if (row.option != source.updateTime && row.option != source.timeZone) continue;
        row.group = group;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<PreferenceRow> CPreferencePageSource::MarketHoursRows(const wchar_t* group,
                                                                  std::int32_t preMarket,
                                                                  std::int32_t afterHours) {
    return {
        {group, L"Ignore Pre-market Data", PreferenceKind::YesNo, preMarket,
         L"Streaming data received pre-market will either be shown or ignored"},
        {group, L"Ignore Afterhours Data", PreferenceKind::YesNo, afterHours,
         L"Streaming data received Afterhours will either be shown or ignored"},
    };
}
