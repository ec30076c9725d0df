// DOS file name patterns ("*.*", "*.ART", "TILES??.ART") over Linux names.
#pragma once

#include <string_view>

// Matches name against pattern case-insensitively, as DOS does: both are split
// at their last dot into a base and an extension (empty when there is no dot),
// and each part is matched on its own; '*' matches any run of characters,
// '?' any one. So "*.*" matches every name, "*" only names without an
// extension, and "*.ART" names whose extension is ART in any case.
bool platDosPatternMatch(std::string_view pattern, std::string_view name);
