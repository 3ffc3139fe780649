#pragma once
// The EODHD side lists a daily history request brings along: dividends (JSON), splits and short
// interest (CSV lines) and market capitalisation (JSON), appended to the retrieval's extras.
// Kept apart from the request client so that the client needs only the extras' name.

#include <memory>
#include <string>

#include "platform/win/cstring.h"

struct CEODHDHistoricExtras;

std::shared_ptr<CEODHDHistoricExtras> MakeEODHDHistoricExtras();
// Every item of the answer's root array, unchecked.
void AppendEODHDDividends(CEODHDHistoricExtras& extras, const std::string& json);
// "2020-08-31,4.000000/1.000000" (date, ratio as sent); kept when its date is readable.
void AppendEODHDSplitLine(CEODHDHistoricExtras& extras, const CString& line);
// "2024-01-12,105000000,54000000" (date, short interest, volume); kept when its date is readable.
void AppendEODHDShortInterestLine(CEODHDHistoricExtras& extras, const CString& line);
// Every member of the root with its "date" and "value" members; kept when its date is readable.
void AppendEODHDMarketCaps(CEODHDHistoricExtras& extras, const std::string& json);
