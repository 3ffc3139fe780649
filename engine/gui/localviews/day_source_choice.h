#pragma once
// The day source a window over the live quote sets starts on, so that its first view shows
// something: the first of the preferred sources (the window's setting, then the default day
// source) whose quote set holds records, else the first source of the list whose set holds
// records; when none holds any, the first preferred one as before. And the symbol an intraday
// view starts on when it is opened without one.

#include <functional>
#include <initializer_list>

#include "common/settings/source_list.h"
#include "platform/win/cstring.h"

class CDayQuote;

// The quote set of a source (null when the source has none).
using QuoteSetLookup = std::function<CDayQuote*(int sourceId)>;

CString StartingDaySource(const CSourceList& sources, std::initializer_list<CString> preferred,
                          const QuoteSetLookup& findSet);

// The first symbol (in the set's order) of the source's quote set; empty without one.
CString FirstQuotedSymbol(const CSourceList& sources, const CString& sourceName,
                          const QuoteSetLookup& findSet);

// The quote sets of the engine's day-quote thread.
CDayQuote* FindEngineQuoteSet(int sourceId);
