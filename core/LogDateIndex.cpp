#include "core/LogDateIndex.h"

#include "core/SqlQuote.h"

namespace {

// The least text greater than every text that begins with the prefix; empty when there is none.
std::string prefixUpperBound(std::string prefix) {
    while (!prefix.empty() && static_cast<unsigned char>(prefix.back()) == 0xff) {
        prefix.pop_back();
    }
    if (!prefix.empty()) {
        prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
    }
    return prefix;
}

}  // namespace

std::string LogDateIndex::prefixCondition(const std::string& column, const std::string& prefix) {
    const auto low = SqlQuote::escaped(prefix);
    const auto high = prefixUpperBound(prefix);
    std::string condition = column + " >= '" + low + "'";
    if (!high.empty()) {
        condition += " and " + column + " < '" + SqlQuote::escaped(high) + "'";
    }
    return condition;
}
