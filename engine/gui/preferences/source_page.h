#pragma once
// What the pages of the data sources share: the daily historic update time (a six-digit text
// shown as a time of day) and its time zone, recomputing the update times after a schedule change, and the
// snapshot frequency whose change the streaming threads hear of.

#include <vector>

#include "engine/gui/preferences/property_page.h"

class CPreferencePageSource : public CEnginePreferencePage {
  public:
    using CEnginePreferencePage::CEnginePreferencePage;

    // The texts of the time-zone item: 1 local time, 0 US Eastern time.
    static constexpr const wchar_t* kLocalTime = L"Local Time";
    static constexpr const wchar_t* kNewYorkTime = L"EDT / EST (New York Time)";

    // A stored "HHMMSS" as a span of days; any text not six characters long reads as `fallback`,
    // and a pair without leading digits as 0.
    static double UpdateTimeFromText(const CString& text, const wchar_t* fallback = L"235959");
    // The span as "HHMMSS" (hours 00-23); empty for an invalid span.
    static CString UpdateTimeToText(double days);

  protected:
    static constexpr const wchar_t* kUpdateGroup = L"Update Settings";
    static constexpr const wchar_t* kStorageGroup = L"Data Storage Settings";
    static constexpr const wchar_t* kIntradayGroup = L"Historic Intraday Settings";

    // The options every source page has.
    struct SourceOptions {
        const wchar_t* providerName;  // as the descriptions name it
        std::int32_t daySource, historicSource, frequency, updateTime, timeZone;
        std::int32_t storeDayData, intradayDays, keepRawData;
    };
    // "Update Settings": day and historic source, frequency, update time and its zone (the last
    // two Custom rows built by MakeUpdateTimeItem and MakeTimeZoneItem).
    static std::vector<PreferenceRow> UpdateRows(const SourceOptions& source);
    // The update rows of the options the source has (those given as 0 left out).
    static std::vector<PreferenceRow> OwnUpdateRows(const SourceOptions& source);
    static PreferenceRow FolderRow(std::int32_t option);
    static PreferenceRow DayDataRow(const SourceOptions& source);
    // "Historic Intraday Settings": days kept and whether raw data is kept; with a folder option,
    // the folder between them.
    static std::vector<PreferenceRow> IntradayRows(const SourceOptions& source,
                                                   std::int32_t folderOption = 0);
    static void Append(std::vector<PreferenceRow>& rows, std::vector<PreferenceRow> more) {
        for (PreferenceRow& row : more) rows.push_back(std::move(row));
    }
    // The update time and its zone, placed in the page's own group.
    static std::vector<PreferenceRow> UpdateTimeRows(const SourceOptions& source, const wchar_t* group);
    // Whether streaming data outside market hours is dropped.
    static std::vector<PreferenceRow> MarketHoursRows(const wchar_t* group, std::int32_t preMarket,
                                                      std::int32_t afterHours);

    // `fallback`: what a stored text of another length than six shows.
    std::unique_ptr<jov::ui::CBCGPProp> MakeUpdateTimeItem(const PreferenceRow& row,
                                                           const wchar_t* fallback = L"235959") const;
    std::unique_ptr<jov::ui::CBCGPProp> MakeTimeZoneItem(const PreferenceRow& row) const;

    bool StoreUpdateTime(std::int32_t option);
    // After a change of the schedule: the update times again, and the source's last update
    // forgotten so that the next one is due.
    void ScheduleChanged(std::int32_t lastUpdateOption) {
        ScheduleChanged(std::vector<std::int32_t>{lastUpdateOption});
    }
    // The same for a source whose databases share one schedule: every last update forgotten.
    void ScheduleChanged(const std::vector<std::int32_t>& lastUpdateOptions);
    // The snapshot frequency, held to 1..`maxMinutes`; the streaming threads hear of a change.
    void StoreUpdateFrequency(std::int32_t option, int maxMinutes = 240);

    static const Choices& TimeZoneChoices();
};
