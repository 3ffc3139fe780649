#pragma once
// CRawQuotejov2iex2Base: the base of every row class of the own data service's packages. A row
// is one line of a tab-separated package file, read once by its constructor and never changed;
// it carries its format's default column count and its file-type number, and can write itself
// back as table text and as a statement for the service's server-side table.
//
// CRawQuoteJOV2TableRow<Row> is the base of the rows whose columns one CRowFormat table
// describes: it answers RenderRow and RenderSqlUpsert from the table.

#include <string_view>

#include "engine/providers/jov2/row_format.h"
#include "platform/win/cstring.h"

// Where WriteText writes a row's text.
class IRowTextSink {
  public:
    virtual ~IRowTextSink() = default;
    virtual void WriteText(const CString& text) = 0;
};

class CRawQuotejov2iex2Base {
  public:
    virtual ~CRawQuotejov2iex2Base() = default;
    // The row (or with `header` its header line) as tab-separated text ending with a line feed.
    virtual CString RenderRow(bool header, int layout) const;
    // The row as one insert-or-update statement for the table the file type selects.
    virtual CString RenderSqlUpsert(int fileType) const;
    virtual void WriteText(IRowTextSink& sink) const;
    virtual void InitColumnCount() = 0;
    virtual void InitFileType() = 0;
    // The key the market package sorts the rows of this class by; null for classes it does not
    // sort (their rows all compare equal).
    virtual const CString* SortKey() const { return nullptr; }

    int ColumnCount() const { return m_nColumnCount; }
    int FileType() const { return m_nFileType; }

  protected:
    CRawQuotejov2iex2Base() = default;
    CRawQuotejov2iex2Base(const CRawQuotejov2iex2Base&) = default;

    std::int32_t m_nColumnCount = 0;
    std::int32_t m_nFileType = 0;
};

template <class Row, int kColumnCount, int kFileType>
class CRawQuoteJOV2TableRow : public CRawQuotejov2iex2Base {
  public:
    static constexpr int kDefaultColumnCount = kColumnCount;
    static constexpr int kRowFileType = kFileType;

    CString RenderRow(bool header, int layout) const override {
        return Row::Format().Render(static_cast<const Row&>(*this), header, layout);
    }
    CString RenderSqlUpsert(int fileType) const override {
        return Row::Format().Upsert(static_cast<const Row&>(*this), fileType);
    }
    void InitColumnCount() override { m_nColumnCount = kColumnCount; }
    void InitFileType() override { m_nFileType = kFileType; }

  protected:
    CRawQuoteJOV2TableRow() {
        m_nColumnCount = kColumnCount;
        m_nFileType = kFileType;
    }
    // Reads a line with the column limit of the file (0: the class's default count).
    void ReadColumns(std::wstring_view line, int limit, int shift = 0) {
        Row::Format().Read(static_cast<Row&>(*this), line, limit != 0 ? limit : kColumnCount, shift);
    }
    // Reads every column of a line (classes whose constructor takes no limit).
    void ReadAllColumns(std::wstring_view line) { Row::Format().Read(static_cast<Row&>(*this), line, 0); }
};
