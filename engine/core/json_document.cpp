#include "engine/core/json_document.h"

#include <rapidjson/error/en.h>

#include "platform/win/text_convert.h"

bool CJsonDocument::Parse(const char* utf8) {
    if (!utf8 || utf8[0] == '\0') return false;
    // Parse aside so that a failure leaves an earlier tree, and the root over it, intact.
    rapidjson::Document parsed;
    parsed.Parse<rapidjson::kParseStopWhenDoneFlag>(utf8);
    if (parsed.HasParseError()) {
        errorText = CString(rapidjson::GetParseError_En(parsed.GetParseError()));
        failed = true;
        return false;
    }
    root.reset();
    document.Swap(parsed);
    root = std::make_unique<CJsonItem>(&document);
    errorText.Empty();
    failed = false;
    return true;
}

const rapidjson::Value* CJsonDocument::FindRootMember(const CString& name) const {
    if (!root || !document.IsObject()) return nullptr;
    const std::string key = jov::Utf8FromWide(name.str());
    const rapidjson::Value keyValue(rapidjson::StringRef(key.data(), key.size()));
    auto member = document.FindMember(keyValue);
    return member == document.MemberEnd() ? nullptr : &member->value;
}

bool CJsonDocument::GetRootString(const CString& name, CString& text) const {
    text.Empty();
    const rapidjson::Value* member = FindRootMember(name);
    if (!member || !member->IsString()) return false;
    text = WideFromJsonString(*member);
    return true;
}

bool CJsonDocument::GetRootInt(const CString& name, int& number) const {
    number = 0;
    const rapidjson::Value* member = FindRootMember(name);
    if (!member || !member->IsInt()) return false;
    number = member->GetInt();
    return true;
}

void CJsonDocument::Free() {
    root.reset();
    rapidjson::Document empty;
    document.Swap(empty);
    errorText.Empty();
}
