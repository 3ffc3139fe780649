#pragma once
// CAAIICodeTable: one code table of an AAII database (exchange, sector and industry, S&P index,
// Dow index): read on first use into a map from code to description, and the translation of a
// row's answer from its code to its description.

#include <map>
#include <string>

#include "engine/aaii/xbase/xbase.h"
#include "platform/win/cstring.h"

class CRequestArray;

class CAAIICodeTable {
  public:
    CAAIICodeTable(const wchar_t* fileName, const char* codeColumn, const char* descriptionColumn)
        : fileName_(fileName), codeColumn_(codeColumn), descriptionColumn_(descriptionColumn) {}

    // Replaces the row's answer text by its description when the table holds the code. An empty
    // map is loaded first from the table below the folder; a table without records is marked
    // read, one that does not open is tried again next time.
    void Translate(CODE4* context, const CString& folder, CRequestArray& request, LONG row);
    const CString& GetFileName() const { return fileName_; }

  private:
    void Load(CODE4* context, const CString& folder);

    CString fileName_;
    const char* codeColumn_;
    const char* descriptionColumn_;
    std::map<std::wstring, CString> descriptions_;
};
