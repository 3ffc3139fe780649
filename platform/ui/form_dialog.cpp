#include "platform/ui/form_dialog.h"

#include <cmath>
#include <ctime>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <tuple>

#include "platform/ui/toolkit.h"
#include "platform/ui/toolkit_faces.h"
#include "platform/win/clock.h"

namespace jov::ui {

namespace {

// A month's name in the user's language, as the C library writes it: short ("Dec") or full.
CString MonthName(int month, bool full) {
    std::tm day{};
    day.tm_mon = month - 1;
    day.tm_mday = 1;
    day.tm_year = 100;
    wchar_t name[64];
    const std::size_t length = std::wcsftime(name, std::size(name), full ? L"%B" : L"%b", &day);
    return CString(name, static_cast<int>(length));
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// The civil date of an OLE day (whole days since 30 December 1899), by the days-from-civil
// arithmetic of the proleptic Gregorian calendar.
FormDialog::Date DateOfOleDay(double oleDay) {
    constexpr long kOleDayOfUnixEpoch = 25569;  // 1 January 1970
    const long days = static_cast<long>(oleDay) - kOleDayOfUnixEpoch + 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    const int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

}  // namespace

FormDialog::Date FormDialog::Today() { return DateOfOleDay(std::floor(jov::Clock::OleNow())); }

FormDialog::Date FormDialog::NoLaterThanToday(const Date& date) {
    const Date today = Today();
    return std::tie(date.year, date.month, date.day) > std::tie(today.year, today.month, today.day) ? today
                                                                                                    : date;
}

CString FormDialog::FormatDate(const Date& date) {
    CString text;
    text.Format(L"%02d-%s-%04d", date.day, MonthName(date.month, false).GetString(), date.year);
    return text;
}

std::optional<FormDialog::Date> FormDialog::ParseDate(const CString& text) {
    CString parts[3];
    int count = 0;
    CString rest = text;
    rest.Trim();
    for (int i = 0; i < rest.GetLength(); ++i) {
        const wchar_t c = rest[i];
        if (c == L'-' || c == L'/' || c == L' ' || c == L'.') {
            if (!parts[count].IsEmpty() && ++count == 3) return std::nullopt;
        } else {
            parts[count] += c;
        }
    }
    if (count != 2 || parts[2].IsEmpty()) return std::nullopt;
    const auto number = [](const CString& part, int& value) {
        if (part.IsEmpty() || part.GetLength() > 4) return false;
        value = 0;
        for (int i = 0; i < part.GetLength(); ++i) {
            if (!std::iswdigit(part[i])) return false;
            value = value * 10 + (part[i] - L'0');
        }
        return true;
    };
    int day = 0, month = 0, year = 0;
    if (!number(parts[0], day) || !number(parts[2], year) || parts[2].GetLength() != 4) return std::nullopt;
    if (!number(parts[1], month)) {
        month = 0;
        for (int m = 0; m < 12 && month == 0; ++m)
            for (const bool full : {false, true})
                if (parts[1].CompareNoCase(MonthName(m + 1, full)) == 0) month = m + 1;
    }
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
    return Date{year, month, day};
}

FormDialog::~FormDialog() {
    if (face_) face_->DestroyFace();
}

bool FormDialog::Create(const Layout& layout, const std::vector<CString>& choices, Events events) {
    if (created_) return false;
    layout_ = layout;
    events_ = std::move(events);
    checks_.assign(layout.checkLabels.size(), false);
    date_ = Today();
    created_ = true;
    if (OnToolkitThread()) {
        face_ = Faces().MakeFormDialog(*this, choices);
        face_->ShowFace(true);
        face_->RaiseFace();
        face_->FocusText();
    }
    return true;
}

void FormDialog::BringToFront() {
    if (face_) face_->RaiseFace();
}

void FormDialog::Close() {
    if (!created_) return;
    created_ = false;
    if (face_) {
        // Keep what the controls held for a last read by the owner.
        text_ = GetText();
        date_ = face_->ReadDate();
        face_->ShowFace(false);
        face_->DestroyFace();
        face_ = nullptr;
    }
    if (events_.onClose) events_.onClose();
}

CString FormDialog::GetText() const { return face_ ? face_->ReadText() : text_; }

void FormDialog::SetText(const CString& text) {
    text_ = text;
    if (face_) face_->WriteText(text);
}

int FormDialog::GetSelection() const { return face_ ? face_->ReadSelection() : selection_; }

void FormDialog::SetSelection(int index) {
    selection_ = index;
    if (face_) face_->WriteSelection(index);
}

std::optional<FormDialog::Date> FormDialog::GetDate() const { return face_ ? face_->ReadDate() : date_; }

void FormDialog::SetDate(std::optional<Date> date) {
    date_ = date ? std::optional<Date>(NoLaterThanToday(*date)) : std::nullopt;
    if (face_) face_->ShowDate();
}

CString FormDialog::GetDateText() const {
    if (face_) return face_->ReadDateText();
    return date_ ? FormatDate(*date_) : CString();
}

void FormDialog::EnableDate(bool on) {
    if (face_) face_->EnableDateBox(on);
}

bool FormDialog::GetCheck(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= checks_.size()) return false;
    return face_ ? face_->ReadCheck(index) : checks_[static_cast<std::size_t>(index)];
}

void FormDialog::SetCheck(int index, bool on) {
    if (index < 0 || static_cast<std::size_t>(index) >= checks_.size()) return;
    checks_[static_cast<std::size_t>(index)] = on;
    if (face_) face_->WriteCheck(index, on);
}

void FormDialog::EnableCheck(int index, bool on) {
    if (index < 0 || static_cast<std::size_t>(index) >= checks_.size()) return;
    if (face_) face_->EnableCheckBox(index, on);
}

}  // namespace jov::ui
