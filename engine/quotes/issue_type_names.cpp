#include "engine/quotes/issue_type_names.h"

namespace {

struct IssueType {
    const wchar_t* code;
    const wchar_t* name;
};

constexpr IssueType kIssueTypes[] = {
    {L"ad", L"ADR"},
    {L"re", L"REIT"},
    {L"ce", L"CEF"},
    {L"si", L"Secondary Issue"},
    {L"lp", L"Limited Partnership"},
    {L"cs", L"Common Stock"},
    {L"et", L"ETF"},
    {L"wt", L"Warrant"},
    {L"rt", L"Right"},
    {L"ut", L"Unit"},
    {L"temp", L"Temporary"},
};

}  // namespace

void GetIssueTypeName(const CString& issueTypeCode, CString& name) {
    for (const IssueType& type : kIssueTypes) {
        if (issueTypeCode == type.code) {
            name = type.name;
            return;
        }
    }
    name.Empty();
}
