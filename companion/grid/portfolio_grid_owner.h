#pragma once
// What a portfolio grid asks of the tab view that owns it: the tab's record map, the document's
// modified flag, the row clipboard the view keeps for all its tabs, the Fields pane, the data
// thread's wake-up, and word that the user changed the columns.

#include <atomic>
#include <memory>
#include <pugixml.hpp>

#include "platform/win/win_types.h"

class CBCGGridPFolio;
class CCompData;
class CCompGridData;

class CPortfolioGridOwner {
  public:
    virtual ~CPortfolioGridOwner() = default;

    // The record map of the grid's key base, kept by the data thread; asked once, when the grid
    // files its first record.
    virtual CCompGridData* GetGridData(DWORD keyBase) = 0;
    virtual void SetModified() = 0;
    // The rows last copied or cut in any tab: a document whose element holds one "Data" element
    // per row; null when nothing was copied.
    virtual const pugi::xml_document* GetRowClipboard() const = 0;
    virtual void SetRowClipboard(std::unique_ptr<pugi::xml_document> clipboard) = 0;
    // The current row's record for the Fields pane; null for a blank line or the entry row.
    virtual void ShowRecordInFieldsPane(CCompData* record) = 0;
    // The data thread's flag that a pass is already asked for (null without a data thread), and
    // the wake-up message to it.
    virtual std::atomic<bool>* GetPassPendingFlag() = 0;
    virtual void PostDataThreadWake() = 0;
    // The user resized or moved a column.
    virtual void OnGridLayoutChanged(CBCGGridPFolio& grid) = 0;
};
