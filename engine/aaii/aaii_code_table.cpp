/*
 * Replaces a code in a row's answer by the description that a code table gives for it. Translate
 * fills descriptions_ through Load on first use and afterwards works from the map alone. Load
 * walks the table once from the top, and a later record with the same code overwrites the earlier
 * one.
 */
#include "engine/aaii/aaii_code_table.h"

#include "common/client/request_array.h"
#include "engine/aaii/aaii_db_connect.h"
#include "platform/win/text_convert.h"

void CAAIICodeTable::Load(CODE4* context, const CString& folder) {
    CString name = fileName_;
    name.Replace(L'\\', L'/');
    const std::string path = jov::Utf8FromWide((folder + name + L".dbf").GetString());
    DATA4* data = d4open(context, path.c_str());
    if (context->errorCode != 0 || !data) {
        // Clears the failure so that a later d4open on the same context is not judged by it.
        context->errorCode = 0;
        return;
    }
    FIELD4* code = d4field(data, codeColumn_);
    FIELD4* description = d4field(data, descriptionColumn_);
    for (int moved = d4top(data); moved == 0 && !d4eof(data); moved = d4skip(data, 1))
        descriptions_[GetTrimmedFieldText(code).GetString()] = GetTrimmedFieldText(description);
    d4close(data);
    // An empty table is not read again.
    if (descriptions_.empty()) descriptions_[L"xxx"] = L"xxxx";
}

void CAAIICodeTable::Translate(CODE4* context, const CString& folder, CRequestArray& request, LONG row) {
    if (descriptions_.empty()) Load(context, folder);
    if (request.GetCellType(1, row) != VT_BSTR) return;
    const auto found = descriptions_.find(request.GetCellText(1, row).GetString());
    if (found != descriptions_.end()) request.SetAnswerText(row, found->second);
}
