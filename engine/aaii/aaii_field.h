#pragma once
// CAAIIField: one entry of the AAII field catalogue: the table that holds an item, its column
// (with a place for the period in a periodic entry), how the column is converted, and the texts
// that describe it.

#include <string>
#include <vector>

#include "platform/win/cstring.h"

class CAAIIField {
  public:
    CAAIIField(const CString& tableTag, const CString& columnPattern, const CString& typeLetter,
               const CString& description, const CString& group, int periodic, int maxPeriod);

    // The DBF column for a period: the pattern itself when the entry takes no period; empty
    // above the maximum; period 0 reads as 1; the five 120-month series zero-pad the period.
    CString GetColumnName(int period) const;
    // The description for a period; a periodic entry asked with period 0, or an entry that
    // takes no period asked with one, names its family (the group) where it has one.
    CString GetDescription(int period) const;

    const CString& GetTableTag() const { return tableTag_; }
    const CString& GetTypeLetter() const { return typeLetter_; }
    bool IsPeriodic() const { return periodic_ > 0; }
    int GetMaxPeriod() const { return maxPeriod_; }
    // The column name of the period as narrow text, the form the xBase calls take.
    const std::string& GetColumnNameNarrow(int period) const;

  private:
    CString tableTag_;
    CString columnPattern_;
    CString typeLetter_;
    CString description_;
    CString group_;
    int periodic_;
    int maxPeriod_;
    bool zeroPad_;
    // Column names by period (index 0 for an entry that takes none), made once.
    std::vector<std::string> narrowColumns_;
};
