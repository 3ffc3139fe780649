#pragma once
// Readers of the members of websocket messages shared by the provider sessions: a number (a
// JSON number, or a number sent as text; null, an empty text and "NaN" give 0; any other value
// is marked unreadable), a text (tabs become blanks), each only at its first occurrence, and a
// flag that is true only for JSON true.

#include "engine/net/stream_value.h"

class CJsonItem;

namespace jov::stream {

void ReadNumberOnce(const CJsonItem& member, CStreamNumber& target);
void ReadTextOnce(const CJsonItem& member, CStreamText& target);
bool IsJsonTrue(const CJsonItem& member);

}  // namespace jov::stream
