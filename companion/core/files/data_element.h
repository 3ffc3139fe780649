#pragma once
// One row record as a "Data" element of the portfolio file, and back. The same element carries
// a row to another tab and to the row clipboard.

#include <pugixml.hpp>

#include "platform/win/cstring.h"

class CCompData;

// Appends the record's "Data" element to `parent`: every field as text, in the file's order;
// a blank line carries only its "Symbol". Always true.
bool WriteDataElement(const CCompData& record, pugi::xml_node& parent);

// Fills the record from a "Data" element whose "Symbol" is `symbol` (not empty): "Blank Line"
// makes it a blank line; any other symbol a position that refreshes itself at the next pass,
// read attribute by attribute (names in any case; missing ones take their defaults; texts that
// are no number read 0), then recalculated.
void ReadDataElement(CCompData& record, const CString& symbol, const pugi::xml_node& element);
// The same, recalculated on `today` (see CCompData::Today), for a reader of many rows.
void ReadDataElement(CCompData& record, const CString& symbol, const pugi::xml_node& element, double today);
