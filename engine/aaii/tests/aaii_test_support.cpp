#include "engine/aaii/tests/aaii_test_support.h"

#include <cwchar>

#include "tests/support/test_home.h"

namespace jov::test {

CAaiiRequest::CAaiiRequest(const CString& symbol, LONG sourceId, const std::vector<AaiiRow>& rows) {
    SetRowCount(static_cast<LONG>(rows.size()));
    CreateHeader(0, symbol, sourceId, 0);
    for (const AaiiRow& row : rows) AddAAIIRow(row.fieldId, row.name, row.period);
}

std::wstring CAaiiRequest::Answer(LONG row) const {
    switch (GetCellType(1, row)) {
        case VT_I2:
            return L"#" + std::to_wstring(GetCellInt(row, 1));
        case VT_R8: {
            wchar_t text[64];
            std::swprintf(text, 64, L"n:%.10g", GetRowNumber(row));
            return text;
        }
        case VT_BSTR:
            return GetCellText(1, row).GetString();
        case VT_I4:
            return L"i:" + std::to_wstring(GetCellInt(row, 1));
        default:
            return L"";
    }
}

AaiiSetFixture::AaiiSetFixture() = default;

std::unique_ptr<CDayQuoteAAII> AaiiSetFixture::MakeSet(const std::filesystem::path& folder, int sourceId) {
    const std::int32_t option = sourceId == 2000 ? 49 : 62 + (sourceId - 2000);
    settings.strings[option] = CString((folder.string() + "/").c_str());
    return std::make_unique<CDayQuoteAAII>(sourceId, nullptr, nullptr);
}

std::wstring AaiiSetFixture::Ask(CDayQuoteAAII& set, const CString& symbol, LONG fieldId, const wchar_t* name,
                                 LONG period) {
    CAaiiRequest request(symbol, set.GetSourceId(), {{fieldId, name, period}});
    set.AnswerRequest(request);
    return request.Answer(1);
}

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path folder = TestHome() / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace jov::test
