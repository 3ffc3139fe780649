#include "engine/providers/jov2/raw_quote_jov2_update_info.h"

#include <cwchar>

#include "engine/providers/jov2/row_text.h"

namespace {

struct EntryDef {
    const wchar_t* key;
    int column;    // position in the column layout, -1 when the layout has none
    int fileType;  // the package file whose version the entry holds, 0 for none
};

constexpr EntryDef kEntries[CRawQuoteJOV2UpdateInfo::kEntryCount] = {
    {L"Symbol", 0, 0},
    {L"HistoricVer", 1, 3},
    {L"HistoricExtraVer", 2, 4},
    {L"DividendsVer", 3, 1},
    {L"SplitsVer", 4, 2},
    {L"UpcomingDividendsVer", 5, 17},
    {L"UpcomingSplitsVer", 6, 18},
    {L"UpcomingEarningsEstimateVer", 7, 19},
    {L"TargetVer", 8, 20},
    {L"BalanceSheetQVer", 9, 7},
    {L"BalanceSheetYVer", 10, 8},
    {L"IncomeStatementQVer", 11, 9},
    {L"IncomeStatementYVer", 12, 10},
    {L"CashFlowQVer", 13, 5},
    {L"CashFlowYVer", 14, 6},
    {L"EarningsQVer", 15, 11},
    {L"EarningsYVer", 16, 12},
    {L"CompanyInfoVer", 17, 21},
    {L"CompanyStatsVer", 18, 22},
    {L"CompanyAdvancedStatsVer", 19, 73},
    {L"10KVer", -1, 13},
    {L"10QVer", -1, 14},
    {L"ZipA", -1, 0},
    {L"ZipB", -1, 0},
    {L"ZipC", -1, 0},
    {L"ZipD", -1, 0},
    {L"ZipAll", -1, 0},
    {L"Version", 20, 0},
};
constexpr int kVersionEntry = 27;
constexpr int kFirstZipEntry = 22;

int EntryIndex(std::wstring_view key) {
    for (int i = 0; i < CRawQuoteJOV2UpdateInfo::kEntryCount; ++i)
        if (key == kEntries[i].key) return i;
    return -1;
}

int LeadingInt(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }

}  // namespace

int CompareVersionText(const CString& a, const CString& b) {
    if (a.GetLength() != 11) return 0;
    if (b.GetLength() != 11) return 1;
    const int da = LeadingInt(a.Left(8)), db = LeadingInt(b.Left(8));
    if (da != db) return db < da ? 1 : -1;
    const int sa = LeadingInt(a.Right(2)), sb = LeadingInt(b.Right(2));
    if (sa == sb) return 0;
    return sb < sa ? 1 : -1;
}

CRawQuoteJOV2UpdateInfo::CRawQuoteJOV2UpdateInfo() {
    InitColumnCount();
    InitFileType();
}

CRawQuoteJOV2UpdateInfo::CRawQuoteJOV2UpdateInfo(std::wstring_view headerLine) : CRawQuoteJOV2UpdateInfo() {
    columnLayout_ = headerLine != kKeyValueHeader;
}

void CRawQuoteJOV2UpdateInfo::AddLine(std::wstring_view line) {
    if (columnLayout_) {
        ForEachRowColumn(line, 0, LeadingTab::ReadsEmptyColumn, [this](int column, std::wstring_view text) {
            const int entry = column <= 19 ? column : column == 20 ? kVersionEntry : -1;
            if (entry < 0) return;
            entries_[static_cast<size_t>(entry)].value = CString(text);
            entries_[static_cast<size_t>(entry)].present = true;
        });
        return;
    }
    const size_t tab = line.find(L'\t');
    if (tab == std::wstring_view::npos || tab == 0) return;
    std::wstring_view value = line.substr(tab + 1);
    const size_t end = value.find(L'\n');
    if (end != std::wstring_view::npos) value = value.substr(0, end);
    const int entry = EntryIndex(line.substr(0, tab));
    if (entry < 0) return;
    entries_[static_cast<size_t>(entry)].value = CString(value);
    entries_[static_cast<size_t>(entry)].present = true;
}

void CRawQuoteJOV2UpdateInfo::NoteFileVersion(int fileType, const CString& version) {
    if (fileType == 0) return;
    for (int i = 0; i < kEntryCount; ++i) {
        if (kEntries[i].fileType != fileType) continue;
        CRowText& entry = entries_[static_cast<size_t>(i)];
        if (CompareVersionText(version, entry.value) == 1) {
            entry.value = version;
            entry.present = true;
        }
        return;
    }
}

CRawQuoteJOV2UpdateInfo* CRawQuoteJOV2UpdateInfo::Clone() const {
    auto* copy = new CRawQuoteJOV2UpdateInfo();
    for (int i = 0; i < kVersionEntry; ++i)
        if (entries_[static_cast<size_t>(i)].present)
            copy->entries_[static_cast<size_t>(i)] = entries_[static_cast<size_t>(i)];
    return copy;
}

CString CRawQuoteJOV2UpdateInfo::BuildKeyValueText() const {
    std::wstring text;
    for (int i = 0; i < kEntryCount; ++i) {
        if (i >= kFirstZipEntry && i < kVersionEntry) continue;
        text += kEntries[i].key;
        text += L'\t';
        text += entries_[static_cast<size_t>(i)].value.str();
        text += L'\n';
    }
    text += L"END\tEND\n";
    return CString(std::move(text));
}

CString CRawQuoteJOV2UpdateInfo::RenderRow(bool header, int layout) const {
    return header && layout == 2 ? CString(kKeyValueHeader) : CString();
}

void CRawQuoteJOV2UpdateInfo::WriteText(IRowTextSink& sink) const { sink.WriteText(BuildKeyValueText()); }

CRowText* CRawQuoteJOV2UpdateInfo::Entry(const wchar_t* key) {
    const int index = EntryIndex(key);
    return index < 0 ? nullptr : &entries_[static_cast<size_t>(index)];
}

const CRowText* CRawQuoteJOV2UpdateInfo::Entry(const wchar_t* key) const {
    return const_cast<CRawQuoteJOV2UpdateInfo*>(this)->Entry(key);
}

const CRowText* CRawQuoteJOV2UpdateInfo::EntryOfFileType(int fileType) const {
    if (fileType == 0) return nullptr;
    for (int i = 0; i < kEntryCount; ++i)
        if (kEntries[i].fileType == fileType) return &entries_[static_cast<size_t>(i)];
    return nullptr;
}
