#pragma once
// The row factories of the two package containers: which row class, built how, reads a line
// of each file type.

#include <memory>
#include <string_view>

#include "engine/providers/jov2/raw_quote_jov2iex2_base.h"

// A row of a symbol's package for a file type that files one row per line; null for other
// types.
std::unique_ptr<CRawQuotejov2iex2Base> MakeSymbolPackageRow(int fileType, std::wstring_view line,
                                                            int columnLimit);
// The object of a file type that collects every line of its file (10-K, 10-Q, update
// information), built from the header line; null for other types.
std::unique_ptr<CRawQuotejov2iex2Base> MakeCollectingRow(int fileType, std::wstring_view headerLine);
void AddLineToCollectingRow(CRawQuotejov2iex2Base& row, std::wstring_view line);
// A row of the market package (every row read without a column limit); null for file types the
// market package does not take.
std::unique_ptr<CRawQuotejov2iex2Base> MakeMarketPackageRow(int fileType, std::wstring_view line);
