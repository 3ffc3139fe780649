/*
 * Turns a catalogue entry and a period into a DBF column name or a description text. The
 * constructor builds the column names once through GetColumnName, and GetColumnNameNarrow then
 * serves them from that list. Entries that take no period skip all substitution, so their texts
 * come back as stored. No method changes an entry after construction.
 */
#include "engine/aaii/aaii_field.h"

#include <string>

#include "platform/win/text_convert.h"

namespace {

// Replaces the first printf place of the pattern (%d or %s) by the text.
CString ReplacePlace(const CString& pattern, const wchar_t* place, const CString& text) {
    // Both places are two characters long, which is why the rest of the pattern resumes at at + 2.
    // A pattern without the place comes back unchanged.
    CString result = pattern;
    const int at = result.Find(place);
    if (at < 0) return result;
    return result.Left(at) + text + result.Mid(at + 2);
}

// A description format with one %d for the period and %% for a literal percent sign.
CString FormatDescription(const CString& format, int period) {
    std::wstring out;
    const std::wstring text = format.GetString();
    for (std::size_t i = 0; i < text.size(); ++i) {
        // With period 3, "Growth %d%%" becomes "Growth 3%". A percent sign before another
        // character, or at the end, is copied as it stands.
        if (text[i] == L'%' && i + 1 < text.size()) {
            if (text[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            if (text[i + 1] == L'd') {
                out += std::to_wstring(period);
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return CString(out.c_str());
}

}  // namespace

CAAIIField::CAAIIField(const CString& tableTag, const CString& columnPattern, const CString& typeLetter,
                       const CString& description, const CString& group, int periodic, int maxPeriod)
    : tableTag_(tableTag),
      columnPattern_(columnPattern),
      typeLetter_(typeLetter),
      description_(description),
      group_(group),
      periodic_(periodic),
      maxPeriod_(maxPeriod),
      zeroPad_(columnPattern.Find(L"%s") > 0) {
    // Index 0 repeats the name of period 1, so a maximum of 8 stores nine names and a period
    // indexes the list directly.
    const int last = periodic_ > 0 ? maxPeriod_ : 0;
    for (int period = 0; period <= last; ++period)
        narrowColumns_.push_back(jov::Utf8FromWide(GetColumnName(period).GetString()));
}

CString CAAIIField::GetColumnName(int period) const {
    if (periodic_ <= 0) return columnPattern_;
    if (period > maxPeriod_) return CString();
    const int p = period == 0 ? 1 : period;
    std::wstring number = std::to_wstring(p);
    if (zeroPad_) {
        // The width comes from the maximum: with 120, period 7 becomes 007 and period 45 becomes
        // 045.
        const std::size_t width = std::to_wstring(maxPeriod_).size();
        while (number.size() < width) number.insert(number.begin(), L'0');
        return ReplacePlace(columnPattern_, L"%s", CString(number.c_str()));
    }
    return ReplacePlace(columnPattern_, L"%d", CString(number.c_str()));
}

const std::string& CAAIIField::GetColumnNameNarrow(int period) const {
    static const std::string kNone;
    if (periodic_ <= 0) return narrowColumns_.front();
    if (period < 0 || period > maxPeriod_) return kNone;
    return narrowColumns_[period];
}

CString CAAIIField::GetDescription(int period) const {
    if (periodic_ <= 0) return period >= 1 && !group_.IsEmpty() ? group_ : description_;
    if (period > maxPeriod_) return CString();
    if (period <= 0) return group_.IsEmpty() ? FormatDescription(description_, 1) : group_;
    return FormatDescription(description_, period);
}
