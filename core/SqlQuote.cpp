/*
 * Doubles single quotes for SQL literals and undoes it, both through one left-to-right replace of
 * every non-overlapping match.
 */
#include "core/SqlQuote.h"

namespace {

std::string replacingEach(std::string_view text, std::string_view target, std::string_view replacement) {
    std::string result;
    result.reserve(text.size());
    // Each search starts after the last replacement, so replaced text is never searched again. For
    // unescaped, "'''" becomes "''": the first pair turns into one quote and the lone quote left
    // is copied.
    for (auto position = text.find(target); position != std::string_view::npos;
         position = text.find(target)) {
        result.append(text.substr(0, position)).append(replacement);
        text.remove_prefix(position + target.size());
    }
    return result.append(text);
}

}  // namespace

std::string SqlQuote::escaped(std::string_view text) {
    return replacingEach(text, "'", "''");
}

std::string SqlQuote::unescaped(std::string_view text) {
    return replacingEach(text, "''", "'");
}

std::string SqlQuote::literal(std::string_view text) {
    return "'" + escaped(text) + "'";
}
