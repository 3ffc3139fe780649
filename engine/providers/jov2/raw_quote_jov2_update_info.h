#pragma once
// CRawQuoteJOV2UpdateInfo: the versions of a symbol's package files ("jovUpdateInfoV2.csv"),
// of the service's request groups (ZipA ... ZipAll) and of the file format. It reads the file
// in the key/value layout (header "Version2\tDataType\tVal\n") or in the column layout, takes
// the newer version from the update line of every other package file, and writes itself back
// as key/value text.

#include <array>

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

// A version text is 11 characters: an eight-digit number, one character, a two-digit number.
// 1 when a is newer than b, -1 when older, 0 when equal or a is no version text.
int CompareVersionText(const CString& a, const CString& b);

class CRawQuoteJOV2UpdateInfo : public CRawQuotejov2iex2Base {
  public:
    static constexpr int kEntryCount = 28;
    static constexpr const wchar_t* kKeyValueHeader = L"Version2\tDataType\tVal\n";

    CRawQuoteJOV2UpdateInfo();
    // The layout is chosen from the file's header line, which is not read as data.
    explicit CRawQuoteJOV2UpdateInfo(std::wstring_view headerLine);

    void AddLine(std::wstring_view line);
    void NoteFileVersion(int fileType, const CString& version);
    CRawQuoteJOV2UpdateInfo* Clone() const;
    CString BuildKeyValueText() const;

    CString RenderRow(bool header, int layout) const override;
    void WriteText(IRowTextSink& sink) const override;
    void InitColumnCount() override { m_nColumnCount = 21; }
    void InitFileType() override { m_nFileType = 74; }

    // The entry of a key ("HistoricVer", "ZipB"...), null for a key the record does not hold.
    CRowText* Entry(const wchar_t* key);
    const CRowText* Entry(const wchar_t* key) const;
    // The entry that holds the version of a package file type, null for other types.
    const CRowText* EntryOfFileType(int fileType) const;
    bool IsColumnLayout() const { return columnLayout_; }

  private:
    std::array<CRowText, kEntryCount> entries_;
    bool columnLayout_ = false;
};
