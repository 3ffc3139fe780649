#include "engine/providers/jov2/raw_quote_jov2_10kq.h"

#include <algorithm>
#include <cwchar>

#include "engine/core/date_helpers.h"
#include "engine/core/number_helpers.h"

namespace {

// A date column: a date text ("2020-12-31") as its OLE date, a plain number as that number.
double ReadDateColumn(std::wstring_view text) {
    std::wstring_view trimmed = text;
    if (!trimmed.empty() && trimmed.back() == L'\r') trimmed.remove_suffix(1);
    if (IsNumericText(CString(trimmed))) return ReadRowNumber(trimmed);
    return ParseDateText(CString(trimmed), CString());
}

}  // namespace

CRawQuoteJOV210KQ::CRawQuoteJOV210KQ(std::wstring_view headerLine) {
    InitColumnCount();
    InitFileType();
    const size_t tab = headerLine.rfind(L'\t');
    if (headerLine.empty() || tab == std::wstring_view::npos || tab < 1) return;
    const std::wstring number(tab + 7 < headerLine.size() ? headerLine.substr(tab + 7) : std::wstring_view());
    // The last column names the last period; a header never holds more periods than columns, so
    // a garbled number announces no more than the header has (a bound on every entry's size).
    const long columns = static_cast<long>(std::count(headerLine.begin(), headerLine.end(), L'\t'));
    const long last = std::wcstol(number.c_str(), nullptr, 10);
    periodCount_ = static_cast<int>(last < 0 ? 0 : std::min(last, columns - 1) + 1);
}

void CRawQuoteJOV210KQ::ApplyPeriodColumn(const std::wstring& label, C10KQPeriodInfo& period,
                                          std::wstring_view text) {
    auto setText = [&](CRowText& field) {
        field.value = CString(text);
        field.present = true;
    };
    auto setInteger = [&](CRowInteger& field) {
        field.value = static_cast<std::int32_t>(std::wcstol(std::wstring(text).c_str(), nullptr, 10));
        field.present = true;
    };
    if (label == L"source")
        setText(period.source);
    else if (label == L"key")
        setText(period.key);
    else if (label == L"subkey")
        setText(period.subkey);
    else if (label == L"version")
        setText(period.version);
    else if (label == L"reportLink")
        setText(period.reportLink);
    else if (label == L"formFiscalYear")
        setInteger(period.fiscalYear);
    else if (label == L"formFiscalQuarter")
        setInteger(period.fiscalQuarter);
    else if (label == L"date")
        period.date = ReadDateColumn(text);
    else if (label == L"updated")
        period.updated = ReadDateColumn(text);
    else if (label == L"periodStart")
        period.periodStart = ReadDateColumn(text);
    else if (label == L"periodEnd")
        period.periodEnd = ReadDateColumn(text);
    else if (label == L"dateFiled")
        period.dateFiled = ReadDateColumn(text);
}

void CRawQuoteJOV210KQ::AddLine(std::wstring_view line) {
    std::wstring label;
    static constexpr const wchar_t* kPeriodLabels[] = {L"source",
                                                       L"key",
                                                       L"subkey",
                                                       L"version",
                                                       L"reportLink",
                                                       L"formFiscalYear",
                                                       L"formFiscalQuarter",
                                                       L"date",
                                                       L"updated",
                                                       L"periodStart",
                                                       L"periodEnd",
                                                       L"dateFiled"};
    bool periodLine = false;
    ForEachRowColumn(line, 0, LeadingTab::ReadsEmptyColumn, [&](int column, std::wstring_view text) {
        if (column == 0) {
            label = text;
            for (const wchar_t* known : kPeriodLabels) periodLine |= label == known;
            return;
        }
        const size_t index = static_cast<size_t>(column - 1);
        if (label == L"id") {
            C10KQPeriodInfo period;
            period.id.value = CString(text);
            period.id.present = true;
            periods_.push_back(std::move(period));
        } else if (periodLine) {
            // Columns of periods that no "id" line made are not kept.
            if (index < periods_.size()) ApplyPeriodColumn(label, periods_[index], text);
        } else {
            SetValue(CString(label), ReadRowNumber(text), static_cast<int>(index), periodCount_);
        }
    });
}

void CRawQuoteJOV210KQ::SetValue(const CString& label, double value, int periodIndex, int periodCount) {
    auto [entry, inserted] = values_.try_emplace(label.str());
    if (inserted) entry->second.assign(static_cast<size_t>(std::max(periodCount, 0) + 1), 0.0);
    // A column beyond the announced periods has no place in the entry.
    if (periodIndex >= 0 && static_cast<size_t>(periodIndex) < entry->second.size())
        entry->second[static_cast<size_t>(periodIndex)] = value;
}

const std::vector<double>* CRawQuoteJOV210KQ::Values(const CString& label) const {
    auto found = values_.find(label.str());
    return found == values_.end() ? nullptr : &found->second;
}

CString CRawQuoteJOV210KQ::RenderRow(bool header, int) const {
    if (!header || periodCount_ <= 0) return CString();
    CString text = L"Field";
    for (int i = 0; i < periodCount_; ++i) text.AppendFormat(L"\tPeriod%d%s", i, L"");
    return text + L"\n";
}

CString CRawQuoteJOV210KQ::RenderPeriodLine(int lineNumber) const {
    static constexpr const wchar_t* kLabels[kPeriodLineCount] = {L"id",
                                                                 L"source",
                                                                 L"key",
                                                                 L"subkey",
                                                                 L"date",
                                                                 L"updated",
                                                                 L"formFiscalYear",
                                                                 L"version",
                                                                 L"periodStart",
                                                                 L"periodEnd",
                                                                 L"dateFiled",
                                                                 L"formFiscalQuarter",
                                                                 L"reportLink"};
    if (lineNumber < 1 || lineNumber > kPeriodLineCount) return CString();
    CString text = kLabels[lineNumber - 1];
    for (int i = 0; i < periodCount_; ++i) {
        static const C10KQPeriodInfo kEmpty;
        const C10KQPeriodInfo& p =
            static_cast<size_t>(i) < periods_.size() ? periods_[static_cast<size_t>(i)] : kEmpty;
        CString value;
        switch (lineNumber) {
            case 1:
                value = p.id.value;
                break;
            case 2:
                value = p.source.value;
                break;
            case 3:
                value = p.key.value;
                break;
            case 4:
                value = p.subkey.value;
                break;
            case 5:
                value = FormatNumberTrimmed(p.date);
                break;
            case 6:
                value = FormatNumberTrimmed(p.updated);
                break;
            case 7:
                value = CString(std::to_wstring(p.fiscalYear.value));
                break;
            case 8:
                value = p.version.value;
                break;
            case 9:
                value = FormatNumberTrimmed(p.periodStart);
                break;
            case 10:
                value = FormatNumberTrimmed(p.periodEnd);
                break;
            case 11:
                value = FormatNumberTrimmed(p.dateFiled);
                break;
            case 12:
                value = CString(std::to_wstring(p.fiscalQuarter.value));
                break;
            default:
                value = p.reportLink.value;
                break;
        }
        text += L"\t" + value;
    }
    return text + L"\n";
}

void CRawQuoteJOV210KQ::WriteText(IRowTextSink& sink) const {
    if (periodCount_ <= 0) return;
    for (int line = 1; line <= kPeriodLineCount; ++line) sink.WriteText(RenderPeriodLine(line));
    for (const auto& [label, numbers] : values_) {
        CString text(label);
        for (int i = 0; i < periodCount_; ++i)
            text += L"\t" + FormatNumberTrimmed(numbers[static_cast<size_t>(i)]);
        sink.WriteText(text + L"\n");
    }
}
