#pragma once
// CJsonDocument: one parsed JSON response. Parse takes the response's UTF-8 bytes and keeps the
// parser's English message when it fails; the root item then walks the parsed value.

#include <memory>

#include <rapidjson/document.h>

#include "engine/core/json_item.h"
#include "platform/win/cstring.h"

class CJsonDocument {
  public:
    CJsonDocument() = default;
    CJsonDocument(const CJsonDocument&) = delete;
    CJsonDocument& operator=(const CJsonDocument&) = delete;

    // Parses the first complete JSON value of the text (what follows it is ignored). A null or
    // empty text returns false and changes nothing; a failed parse keeps the earlier root.
    bool Parse(const char* utf8);

    // The root object's member of exactly that name, when it is a string (respectively a
    // 32-bit integer). Empty text / 0 and false otherwise, also before a successful parse.
    bool GetRootString(const CString& name, CString& text) const;
    bool GetRootInt(const CString& name, int& number) const;

    // Drops the parsed tree and the error text; the root item goes with them.
    void Free();

    CJsonItem* GetRoot() const { return root.get(); }
    const CString& GetErrorText() const { return errorText; }
    bool HasFailed() const { return failed; }

    std::unique_ptr<CJsonItem> root;  // over the root value after a successful parse
    rapidjson::Document document;
    CString errorText;
    bool failed = false;

  private:
    const rapidjson::Value* FindRootMember(const CString& name) const;
};
