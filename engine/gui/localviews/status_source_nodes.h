#pragma once
// The nodes of the Status window's tree below its three roots, in the order they are added:
// which logs a user can open depends on the sources of the two source lists (the Norgate group
// only while the Norgate connection is allowed). A node whose log id has no log is left out by
// the window, not here.

#include <vector>

#include "common/settings/source_list.h"
#include "platform/win/cstring.h"

enum class StatusNodeParent { General, Historic, Day, Norgate };

struct StatusSourceNode {
    StatusNodeParent parent;
    CString label;
    // The log shown; 0 for the bold Norgate group node, which shows no log of its own.
    int logId;
};

std::vector<StatusSourceNode> ListStatusSourceNodes(const CSourceList& daySources,
                                                    const CSourceList& historicSources, bool norgateDisabled);
