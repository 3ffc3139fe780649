#include "engine/gui/preferences/page_historic.h"

namespace {

constexpr std::int32_t kUseDays = 7, kUseWeeks = 8, kUseMonths = 9, kDays = 10, kWeeks = 11, kMonths = 12;
constexpr std::int32_t kCreateCsv = 26, kCsvAscending = 33;
// The spin buttons stop at 1, while a typed 0 is kept: 0 is stored as it stands.
constexpr int kMaxCount = 99999;

const wchar_t* const kUnusedText =
    L" setting. When inactive, the default value will remain registered but not used allowing for this "
    L"option to be "
    L"enabled/disabled as needed";

}  // namespace

void CPreferencePageHistoric::LoadProperties() {
    using K = PreferenceKind;
    constexpr const wchar_t* kDefaults = L"Data Retrieval Defaults";
    constexpr const wchar_t* kCsv = L"Optional .CSV File properties";
    static const CString useDays = CString(L"Choose to enable the default number of days") + kUnusedText;
    static const CString useWeeks = CString(L"Choose to enable the default number of weeks") + kUnusedText;
    static const CString useMonths = CString(L"Choose to enable the default number of months") + kUnusedText;
    BuildRows({
        {kDefaults, L"Number of Days", K::Number, kDays,
         L"Set the total no. of days to retrieve when a new historic request is made", L"ddddd", 1,
         kMaxCount},
        {kDefaults, L"Use No. of Days Setting", K::YesNo, kUseDays, useDays.GetString()},
        {kDefaults, L"Number of Weeks", K::Number, kWeeks,
         L"Set the total no. of weeks to retrieve when a new historic request is made", L"ddddd", 1,
         kMaxCount},
        {kDefaults, L"Use No. of Weeks Setting", K::YesNo, kUseWeeks, useWeeks.GetString()},
        {kDefaults, L"Number of Months", K::Number, kMonths,
         L"Set the total no. of months to retrieve when a new historic request is made", L"ddddd", 1,
         kMaxCount},
        {kDefaults, L"Use No. of Months Setting", K::YesNo, kUseMonths, useMonths.GetString()},
        {kCsv, L"Create .CSV Files", K::YesNo, kCreateCsv,
         L"[default : disabled] Create .csv files when new historic data is retrieved"},
        {kCsv, L".CSV File written in Ascending order", K::YesNo, kCsvAscending,
         L"Yes, data will be stored in ascending date order, no in descending"},
    });
}

void CPreferencePageHistoric::SaveProperties() {
    StoreLongs({kUseDays, kUseWeeks, kUseMonths});
    StoreClamped(kDays, 0, kMaxCount);
    StoreClamped(kWeeks, 0, kMaxCount);
    StoreClamped(kMonths, 0, kMaxCount);
    StoreLongs({kCreateCsv, kCsvAscending});
}
