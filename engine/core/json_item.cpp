#include "engine/core/json_item.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string_view>

#include "common/helpers/number_text.h"
#include "platform/win/text_convert.h"

namespace {

bool IsDecimalText(const CString& text) {
    return text.SpanIncluding(L"0123456789.").GetLength() == text.GetLength();
}

int TruncateToInt(double d) {
    // Values beyond the 32-bit range saturate rather than overflow.
    if (!(d > static_cast<double>(std::numeric_limits<int>::min()))) return std::numeric_limits<int>::min();
    if (!(d < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return static_cast<int>(d);
}

CString WholeNumberText(double d) {
    CString text;
    text.Format(L"%.0f", d);
    return text;
}

}  // namespace

CString WideFromJsonString(const rapidjson::Value& string) {
    const char* bytes = string.GetString();
    const size_t length = string.GetStringLength();
    const void* nul = std::memchr(bytes, 0, length);
    const size_t shown = nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : length;
    // Names and most values are plain ASCII: widened byte by byte without the UTF-8 decoder.
    bool ascii = true;
    for (size_t i = 0; i < shown && ascii; ++i) ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
    if (ascii) return CString(std::wstring(bytes, bytes + shown));
    return CString(jov::WideFromUtf8(std::string_view(bytes, shown)));
}

namespace {

// A short text that is wholly one number of digits and a point, perhaps after a minus sign;
// false for anything else, which the general reading handles.
bool ReadPlainDecimal(const rapidjson::Value& string, double& value) {
    const char* bytes = string.GetString();
    const size_t length = string.GetStringLength();
    const size_t first = length > 0 && bytes[0] == '-' ? 1 : 0;
    if (length == first || length > 30) return false;
    for (size_t i = first; i < length; ++i)
        if (!((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == '.')) return false;
    double read = 0.0;
    const auto [end, error] = std::from_chars(bytes, bytes + length, read);
    if (error != std::errc() || end != bytes + length) return false;
    value = read;
    return true;
}

// Decodes into the text's own buffer, so that a walk reuses one allocation for all its names.
void AssignFromJsonString(CString& target, const rapidjson::Value& string) {
    const char* bytes = string.GetString();
    const size_t length = string.GetStringLength();
    size_t shown = 0;
    bool ascii = true;
    for (; shown < length && bytes[shown] != 0; ++shown)
        ascii = ascii && static_cast<unsigned char>(bytes[shown]) < 0x80;
    if (ascii)
        target.str().assign(bytes, bytes + shown);
    else
        target = WideFromJsonString(string);
}

}  // namespace

CJsonItem::CJsonItem(rapidjson::Value* walked) : value(walked) { Reset(); }

void CJsonItem::Reset() {
    name.Empty();
    isStringValue = false;
    isArray = value && value->IsArray();
    count = 0;
    if (isArray) {
        count = value->Size();
        elementCursor = value->Begin();
    } else if (IsObjectItem()) {
        count = value->MemberCount();
        memberCursor = value->MemberBegin();
    } else {
        isStringValue = value && value->IsString();
    }
    hasCurrent = count != 0;
    index = 0;
    if (IsObjectItem() && count != 0) name = GetName();
}

bool CJsonItem::CursorAtEnd() const {
    if (isArray) return elementCursor == value->End();
    return memberCursor == value->MemberEnd();
}

bool CJsonItem::Next() {
    if (!value || !(value->IsArray() || value->IsObject())) return false;
    if (CursorAtEnd()) {
        name.Empty();
        return false;
    }
    if (isArray)
        ++elementCursor;
    else
        ++memberCursor;
    ++index;
    if (CursorAtEnd()) {
        hasCurrent = false;
        name.Empty();
        return false;
    }
    if (!isArray && !isStringValue && IsObjectItem() && memberCursor->name.IsString())
        AssignFromJsonString(name, memberCursor->name);
    else
        name.Empty();
    return true;
}

CString CJsonItem::GetName() const {
    if (isArray || isStringValue || !IsObjectItem() || count == 0 || CursorAtEnd()) return CString();
    if (!memberCursor->name.IsString()) return CString();
    return WideFromJsonString(memberCursor->name);
}

bool CJsonItem::IsNamed(const CString& text) const {
    if (isArray || !IsObjectItem() || count == 0 || CursorAtEnd()) return false;
    // The name was decoded when the cursor moved here.
    return name == text;
}

const rapidjson::Value* CJsonItem::Current() const {
    if (!hasCurrent || !value) return nullptr;
    if (isArray) return elementCursor == value->End() ? nullptr : elementCursor;
    if (!value->IsObject() || memberCursor == value->MemberEnd()) return nullptr;
    return &memberCursor->value;
}

bool CJsonItem::Descend() {
    const rapidjson::Value* current = Current();
    if (!current || !(current->IsObject() || current->IsArray())) return false;
    value = const_cast<rapidjson::Value*>(current);
    Reset();
    return true;
}

std::unique_ptr<CJsonItem> CJsonItem::GetChild() const {
    const rapidjson::Value* current = Current();
    if (!current) return nullptr;
    return std::make_unique<CJsonItem>(const_cast<rapidjson::Value*>(current));
}

double CJsonItem::GetDouble(bool& isNull) const { return JsonValueDouble(Current(), isNull); }

double JsonValueDouble(const rapidjson::Value* current, bool& isNull) {
    isNull = false;
    if (!current) return 0.0;
    if (current->IsNumber()) return current->GetDouble();
    if (current->IsNull()) {
        isNull = true;
        return 0.0;
    }
    if (current->IsString()) {
        // Providers send most figures as plain decimal texts: read straight from the bytes.
        double plain = 0.0;
        if (ReadPlainDecimal(*current, plain)) return plain;
        const CString text = WideFromJsonString(*current);
        if (text.IsEmpty() || text == L"NaN") return 0.0;
        if (IsDecimalText(text)) return ParseNumber(text);
        // A leading number beyond a double's range is no value, as ParseNumber has it.
        bool outOfRange = false;
        const double leading = ReadLeadingDouble(text, nullptr, &outOfRange);
        return outOfRange ? 0.0 : leading;
    }
    return 0.0;
}

bool CJsonItem::ReadNumber(double& value, bool& isNull) const {
    return JsonValueReadNumber(Current(), value, isNull);
}

bool JsonValueReadNumber(const rapidjson::Value* current, double& value, bool& isNull) {
    isNull = false;
    if (!current || current->IsNull()) {
        isNull = true;
        value = 0.0;
        return true;
    }
    if (current->IsNumber()) {
        value = current->GetDouble();
        return true;
    }
    if (!current->IsString()) return false;
    const CString text = WideFromJsonString(*current);
    if (text.IsEmpty() || text == L"NaN") {
        isNull = true;
        value = 0.0;
        return true;
    }
    return ReadNumberText(text, value);
}

CString CJsonItem::ValueText() const {
    const rapidjson::Value* current = Current();
    if (!current) return CString();
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    current->Accept(writer);
    constexpr size_t kShown = 200;
    const std::string_view text(buffer.GetString(), std::min<size_t>(buffer.GetSize(), kShown));
    return CString(jov::WideFromUtf8(text));
}

int CJsonItem::GetInt(bool& isNull) const { return JsonValueInt(Current(), isNull); }

int JsonValueInt(const rapidjson::Value* current, bool& isNull) {
    if (!current) return 0;
    if (current->IsInt()) return current->GetInt();
    if (current->IsDouble()) return TruncateToInt(current->GetDouble());
    // Wider integers keep their low 32 bits.
    if (current->IsUint64()) return static_cast<int>(static_cast<std::uint32_t>(current->GetUint64()));
    if (current->IsInt64()) {
        return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(current->GetInt64())));
    }
    if (current->IsNull()) {
        isNull = true;
        return 0;
    }
    if (current->IsString()) {
        const CString text = WideFromJsonString(*current);
        if (text.IsEmpty() || text == L"NaN" || !IsDecimalText(text)) return 0;
        return TruncateToInt(ParseNumber(text));
    }
    return 0;
}

CString CJsonItem::GetString(bool& isNull) const {
    if (isStringValue) {
        isNull = false;
        return WideFromJsonString(*value);
    }
    return JsonValueString(Current(), isNull);
}

CString JsonValueString(const rapidjson::Value* current, bool& isNull) {
    isNull = false;
    if (!current) return CString();
    if (current->IsString()) return WideFromJsonString(*current);
    // Booleans count as null for a text.
    if (current->IsNull() || current->IsBool()) isNull = true;
    return CString();
}

CString CJsonItem::GetNumberText(bool& isNull) const {
    isNull = false;
    if (isStringValue) return WideFromJsonString(*value);
    const rapidjson::Value* current = Current();
    if (!current) return CString();
    if (current->IsString()) return WideFromJsonString(*current);
    if (current->IsNull() || current->IsBool()) {
        isNull = true;
        return CString();
    }
    if (current->IsInt()) {
        CString text;
        text.Format(L"%d", current->GetInt());
        return text;
    }
    if (current->IsUint64()) {
        const std::uint64_t n = current->GetUint64();
        const double d = static_cast<double>(n);
        if (d >= 18446744073709551616.0 || static_cast<std::uint64_t>(d) != n) return CString();
        return WholeNumberText(d);
    }
    if (current->IsInt64()) {
        const std::int64_t n = current->GetInt64();
        const double d = static_cast<double>(n);
        if (d >= 9223372036854775808.0 || static_cast<std::int64_t>(d) != n) return CString();
        return WholeNumberText(d);
    }
    if (current->IsDouble()) return WholeNumberText(current->GetDouble());
    return CString();
}
