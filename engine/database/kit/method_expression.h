#pragma once
// Method (computed) column expressions are written in the kit's expression language; SQLite
// generated columns need its own. BIT_AND(x, x'FFFFFFFF') becomes x & 4294967295 (SQLite would
// read x'…' as a blob) and IF(c, a, b) becomes iif(c, a, b); everything else passes unchanged.

#include <string>

namespace jov::database::kit {

std::string TranslateMethodExpression(const std::string& kitExpression);

}  // namespace jov::database::kit
