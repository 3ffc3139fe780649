/*
 * Reads one value of one company from an xBase table and hands it on as text or as a number.
 * ReadIntoAnswer and ReadNumber both go through Read, which opens the table if needed, seeks the
 * key, finds the period's column and converts the bytes by the entry's type letter. The methods
 * share the one current record of data_, so the last seek decides what ReadText sees. Seek and
 * ReadText do not open the table themselves, so Open must have succeeded before them.
 */
#include "engine/aaii/aaii_db_connect.h"

#include <chrono>
#include <cwchar>

#include "common/client/request_array.h"
#include "common/helpers/number_text.h"
#include "engine/aaii/aaii_loaded_data.h"
#include "platform/win/text_convert.h"

namespace {

// Table names are written with backslashes; here they name files below the folder.
std::string NativePath(const CString& folder, const CString& fileName, const wchar_t* extension) {
    // No separator is added, so the folder must end in one: "D/" with "sub\T" and ".dbf" gives
    // "D/sub/T.dbf".
    CString name = fileName;
    name.Replace(L'\\', L'/');
    return jov::Utf8FromWide((folder + name + extension).GetString());
}

std::string Narrow(const CString& text) { return jov::Utf8FromWide(text.GetString()); }

// CCYYMMDD as an OLE date at midnight (days since 30 December 1899); 0 for a text of seven
// characters or fewer, or one that names no day.
double DateNumber(const CString& text) {
    if (text.GetLength() <= 7) return 0;
    const auto part = [&](int first, int count) {
        return static_cast<int>(std::wcstol(text.Mid(first, count).GetString(), nullptr, 10));
    };
    const std::chrono::year_month_day day{std::chrono::year(part(0, 4)), std::chrono::month(part(4, 2)),
                                          std::chrono::day(part(6, 2))};
    // Impossible days such as 20230230 stop here instead of being counted into a number. 19000101
    // gives 2.
    if (!day.ok()) return 0;
    constexpr std::chrono::sys_days kOleEpoch = std::chrono::year(1899) / 12 / 30;
    return static_cast<double>((std::chrono::sys_days(day) - kOleEpoch).count());
}

bool IsLogicalTrue(CString text) {
    // The letter may stand anywhere in the text, so "T", "true" and "y" hold, while "F", "?" and
    // an empty text do not.
    text.MakeUpper();
    return text.Find(L'T') >= 0 || text.Find(L'Y') >= 0;
}

}  // namespace

// Any other key field name, or an empty one, falls to the ticker slot.
int AAIICompanyKeySlot(const CString& keyField) {
    if (keyField == L"COMPANY_ID") return CAAIILoadedData::kCompanyId;
    if (keyField == L"SECTOR") return CAAIILoadedData::kSectorCode;
    if (keyField == L"INDUSTRY") return CAAIILoadedData::kIndustryCode;
    return CAAIILoadedData::kTicker;
}

CString FormatAAIICompanyKey(const CAAIILoadedData& company, const CString& keyField) {
    return company.slots[AAIICompanyKeySlot(keyField)];
}

CString GetTrimmedFieldText(FIELD4* field) {
    const unsigned long length = f4len(field);
    if (!field || length == 0) return CString();
    // The bytes of a field are not ended by a NUL of their own, so the view carries the length.
    std::string_view raw(f4ptr(field), length);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0'; };
    while (!raw.empty() && blank(raw.front())) raw.remove_prefix(1);
    while (!raw.empty() && blank(raw.back())) raw.remove_suffix(1);
    CString text(field->data->table.DecodeWide(raw));
    // Takes off wide white space that the byte test above cannot recognise before decoding.
    text.Trim();
    return text;
}

CAAIIDBConnect::CAAIIDBConnect(CODE4* context, const CString& folder, const CString& fileName,
                               const CString& keyField)
    : dbfPath_(NativePath(folder, fileName, L".dbf")),
      keySlot_(AAIICompanyKeySlot(keyField)),
      context_(context) {
    // A cdxPath_ left empty tells Open that there is no index to try.
    if (!keyField.IsEmpty()) {
        keyField_ = keyField;
        cdxPath_ = NativePath(folder, fileName, L".cdx");
    }
}

bool CAAIIDBConnect::Open() {
    if (open_) return true;
    data_ = d4open(context_, dbfPath_.c_str());
    if (context_->errorCode != 0 || !data_) {
        data_ = nullptr;
        return false;
    }
    if (!cdxPath_.empty() && i4open(data_, cdxPath_.c_str())) {
        // SECTOR and INDUSTRY both use the tag INDCODE; every other key field is itself the tag's
        // name, as COMPANY_ID is.
        const std::string tagName =
            keyField_ == L"INDUSTRY" || keyField_ == L"SECTOR" ? "INDCODE" : Narrow(keyField_);
        tag_ = d4tag(data_, tagName.c_str());
        d4tagSelect(data_, tag_);
    }
    // An index that fails to open leaves its error in the context. Cleared here, it cannot pass
    // for the failure of a table opened later, which this method and CAAIICodeTable::Load both
    // detect by errorCode.
    context_->errorCode = 0;
    open_ = true;
    return true;
}

bool CAAIIDBConnect::Seek(const CString& key) {
    // Requests ask one company for many fields; its key is converted once.
    if (key != lastKey_ || lastNarrowKey_.empty()) {
        lastKey_ = key;
        lastNarrowKey_ = Narrow(key);
    }
    // d4seek gives 0 for a match alone; stopping on a following key or at the end of the table
    // counts as not found.
    return d4seek(data_, lastNarrowKey_.c_str()) == 0;
}

FIELD4* CAAIIDBConnect::FieldOf(const std::string& column) {
    // The column names are held by the catalogue entries, so their addresses name them.
    const auto cached = fields_.find(&column);
    if (cached != fields_.end()) return cached->second;
    // A null result is cached as well, so a column the table lacks is looked up once. The map
    // keeps the address of the string, not its text, so callers must pass one that outlives this
    // object and never a temporary.
    FIELD4* field = d4field(data_, column.c_str());
    fields_.emplace(&column, field);
    return field;
}

CString CAAIIDBConnect::ReadText(const char* column, bool* found) {
    FIELD4* field = d4field(data_, column);
    if (found) *found = field != nullptr;
    return GetTrimmedFieldText(field);
}

AAIIReadResult CAAIIDBConnect::Read(const CString& key, const CAAIIField& entry, int period) {
    AAIIReadResult result;
    if (!Open()) return result;
    // The kind is set ahead of each step that can fail, so an early return already carries its
    // reason; it starts out as kNotOpen.
    result.kind = AAIIReadResult::kNoRecord;
    if (!Seek(key)) return result;
    FIELD4* field = FieldOf(entry.GetColumnNameNarrow(period));
    if (!field) {
        result.kind = AAIIReadResult::kNoColumn;
        return result;
    }
    const wchar_t type = entry.GetTypeLetter().IsEmpty() ? L' ' : entry.GetTypeLetter()[0];
    switch (type) {
        case L'C':
            result.kind = AAIIReadResult::kText;
            result.text = GetTrimmedFieldText(field);
            break;
        case L'X': {
            const CString text = GetTrimmedFieldText(field);
            // Type X is a number kept as text, where blank or null has to be told apart from a
            // real 0.
            if (text.IsEmpty() || f4null(field)) {
                result.kind = AAIIReadResult::kNotAvailable;
            } else {
                result.kind = AAIIReadResult::kNumber;
                result.number = ParseNumber(text);
            }
            break;
        }
        case L'L':
            result.kind = AAIIReadResult::kText;
            // A blank logical field therefore reads as NO, not as missing.
            result.text = IsLogicalTrue(GetTrimmedFieldText(field)) ? L"YES" : L"NO";
            break;
        case L'D':
            result.kind = AAIIReadResult::kNumber;
            result.number = DateNumber(GetTrimmedFieldText(field));
            break;
        // Any other letter, and the blank that stands in for an empty type, is read as a stored
        // number.
        default:
            result.kind = AAIIReadResult::kNumber;
            result.number = f4double(field);
            break;
    }
    return result;
}

bool CAAIIDBConnect::ReadIntoAnswer(const CString& key, const CAAIIField& field, int period,
                                    CRequestArray& request, LONG row) {
    const AAIIReadResult result = Read(key, field, period);
    switch (result.kind) {
        case AAIIReadResult::kNotOpen:
            return false;
        case AAIIReadResult::kNoRecord:
            // The return value tells only whether the table opened, so an unknown key still counts
            // as success.
            return true;
        case AAIIReadResult::kNoColumn:
        case AAIIReadResult::kNotAvailable:
            request.SetAnswerText(row, L"NA");
            return true;
        case AAIIReadResult::kText:
            request.SetAnswerText(row, result.text);
            return true;
        case AAIIReadResult::kNumber:
            request.SetAnswerNumber(row, result.number);
            return true;
    }
    return true;
}

bool CAAIIDBConnect::ReadNumber(const CString& key, const CAAIIField& field, int period, double& value,
                                bool& missing) {
    value = 0;
    const AAIIReadResult result = Read(key, field, period);
    switch (result.kind) {
        case AAIIReadResult::kNotOpen:
            return false;
        case AAIIReadResult::kNoRecord:
            return true;
        case AAIIReadResult::kNoColumn:
        case AAIIReadResult::kText:
        case AAIIReadResult::kNotAvailable:
            // The flag is raised here but never lowered, so a caller can pass one flag through
            // several reads and learn whether any of them lacked a value. An unknown key leaves it
            // as it was.
            missing = true;
            return true;
        case AAIIReadResult::kNumber:
            value = result.number;
            return true;
    }
    return true;
}

bool CAAIIDBConnect::FindCompany(const CString& symbol, CString& companyId, CString& ticker) {
    ticker = symbol;
    if (!Open()) {
        companyId = L"Not Found";
        return false;
    }
    if (symbol.Left(1) != L"!") {
        // The ticker is compared again after the seek, so a record whose ticker merely begins with
        // the symbol is refused. On this path a failure leaves companyId untouched.
        if (!Seek(symbol) || ReadText("TICKER") != symbol) return false;
        companyId = ReadText("COMPANY_ID");
        return true;
    }
    // "!3" goes to the top and skips 2 records, ending on the third in the selected order. Text
    // that is no number converts to 0 and is refused, and so is an N past the last record.
    const long number = std::wcstol(symbol.Mid(1).GetString(), nullptr, 10);
    if (number < 1) return false;
    d4top(data_);
    if (d4skip(data_, number - 1) != 0) return false;
    companyId = ReadText("COMPANY_ID");
    ticker = ReadText("TICKER");
    return true;
}
