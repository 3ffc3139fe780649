#pragma once
// One row record as a "Data" element of the portfolio file, and back. The same element carries
// a row to another tab and to the row clipboard.

#include <memory>

#include <pugixml.hpp>

#include "companion/core/rows/comp_data.h"
#include "platform/win/cstring.h"

class CGlobalOptionsCompanion;

// Appends the record's "Data" element to `parent`: every field as text, in the file's order;
// a blank line carries only its "Symbol". Always true.
bool WriteDataElement(const CCompData& record, pugi::xml_node& parent);

// Fills the record from a "Data" element whose "Symbol" is `symbol` (not empty): "Blank Line"
// makes it a blank line; any other symbol a position that refreshes itself at the next pass,
// read attribute by attribute (names in any case; missing ones take their defaults; texts that
// are no number read 0), then recalculated.
void ReadDataElement(CCompData& record, const CString& symbol, const pugi::xml_node& element);
// A new record read as ReadDataElement reads one, of a "Data" element whose "Symbol" (the first
// attribute of that name in any case) is the symbol; null when the element has none or an empty
// one. The record is recalculated with what the batch of a reader of many rows resolved once.
std::unique_ptr<CCompData> ReadDataRecord(const pugi::xml_node& element,
                                          const CGlobalOptionsCompanion& options,
                                          const CCompData::FillBatch& batch);
