#pragma once
// Reads the members of a zip package held in memory: each member of a size above 0, in
// archive order, its name and its content as text (UTF-8 widened).

#include <functional>
#include <string_view>

#include "platform/win/cstring.h"

// Calls onMember(name, content) per member; false when the bytes are no readable zip archive.
bool ReadPackageMembers(std::string_view bytes,
                        const std::function<void(const CString& name, const CString& content)>& onMember);
