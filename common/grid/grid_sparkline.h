#pragma once
// CjovBCGPGridItemSparkline: the cell of a sparkline column (format 117), a small line chart of
// the data points the owning grid puts into it.

#include "platform/ui/sparkline.h"

class CGridColumnInfo;

class CjovBCGPGridItemSparkline : public jov::ui::CBCGPGridSparklineItem {
  public:
    explicit CjovBCGPGridItemSparkline(const CGridColumnInfo* column = nullptr)
        : CBCGPGridSparklineItem(SparklineTypeLine), m_pColumn(column) {}

    const CGridColumnInfo* m_pColumn;
    bool m_bMarked = false;
};
