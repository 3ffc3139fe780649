// The form's date as the user reads and types it: "dd-MMM-yyyy", today on the program's clock at
// the start, never later than today, and a text that is no date read as none.

#include "platform/ui/form_dialog.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/win/clock.h"
#include "tests/support/cstring_print.h"

namespace {

using jov::ui::FormDialog;
using Date = FormDialog::Date;
using namespace std::chrono;

// Noon of 19 December 2026 (UTC), the same day wherever the test runs.
void StopTheClockOnTheNineteenth() {
    jov::Clock::SetFixed(jov::Clock::time_point(sys_days{2026y / December / 19} + hours(12)));
}

TEST(FormDialogDate, ShownAsDayShortMonthAndYear) {
    EXPECT_EQ(FormDialog::FormatDate({2026, 12, 19}), CString(L"19-Dec-2026"));
    EXPECT_EQ(FormDialog::FormatDate({2024, 2, 9}), CString(L"09-Feb-2024"));
}

TEST(FormDialogDate, TypedTextIsReadAsADateOrAsNone) {
    const struct {
        const wchar_t* typed;
        std::optional<Date> read;
    } cases[] = {
        {L"19-Dec-2026", Date{2026, 12, 19}},
        {L" 19-dec-2026 ", Date{2026, 12, 19}},
        {L"19-December-2026", Date{2026, 12, 19}},
        {L"19/12/2026", Date{2026, 12, 19}},
        {L"1 Mar 2024", Date{2024, 3, 1}},
        {L"29-Feb-2024", Date{2024, 2, 29}},
        {L"29-Feb-2023", std::nullopt},
        {L"32-Jan-2024", std::nullopt},
        {L"19-Dex-2026", std::nullopt},
        {L"2026-12-19", std::nullopt},
        {L"19-Dec-26", std::nullopt},
        {L"19-Dec", std::nullopt},
        {L"", std::nullopt},
        {L"tomorrow", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormDialog::ParseDate(c.typed), c.read) << CString(c.typed).ToUtf8();
}

TEST(FormDialogDate, TheFormStartsOnTodayOfTheClockAndGoesNoLaterThanToday) {
    StopTheClockOnTheNineteenth();
    EXPECT_EQ(FormDialog::Today(), (Date{2026, 12, 19}));
    FormDialog form;
    ASSERT_TRUE(form.Create({L"Form", L"Text", L"hint", L"List", L"Date", {L"Check"}}, {L"A", L"B"}, {}));
    EXPECT_EQ(form.GetDateText(), CString(L"19-Dec-2026"));
    form.SetDate(Date{2027, 1, 5});
    EXPECT_EQ(form.GetDate(), (Date{2026, 12, 19})) << "no later than today";
    form.SetDate(Date{1999, 7, 1});
    EXPECT_EQ(form.GetDateText(), CString(L"01-Jul-1999"));
    form.SetDate(std::nullopt);
    EXPECT_EQ(form.GetDateText(), CString());
    EXPECT_FALSE(form.GetDate().has_value());
}

}  // namespace
