#pragma once
// The portfolio file (.jvp): an XML file, UTF-8 without byte-order mark or declaration, whose
// root "jovCompanionDataFile" holds one "Grid" element per tab that has rows.

#include <functional>

#include "platform/win/cstring.h"

struct CPortfolioDocument;
class CGlobalOptionsCompanion;

// Receives the warning of a file that does not parse, for the user to read.
using PortfolioParseWarning = std::function<void(const CString& message)>;

// Writes every tab with rows, in tab order. The text goes to a file beside the old one, which
// replaces the old file only once it is complete: on any failure the old file stays as it was
// and the result is false.
bool SavePortfolioFile(const CPortfolioDocument& document, const CString& path);

// Removes every tab, then builds the tabs of the file. True when the file held a top-level
// element. A file that cannot be read gives false; one that does not parse gives false and no
// tab, after the warning ("Error parsing file." with its line, column and cause).
bool LoadPortfolioFile(CPortfolioDocument& document, const CString& path,
                       const CGlobalOptionsCompanion& options, const PortfolioParseWarning& warn);
