#pragma once

#include <string>
#include <string_view>

// Texts written into SQL between single quotes, and read back from such statements.
class SqlQuote {
public:
    // Every ' doubled, for a text between quotes in a statement.
    static std::string escaped(std::string_view text);
    // Every '' back to one '.
    static std::string unescaped(std::string_view text);
    // The text escaped and between single quotes.
    static std::string literal(std::string_view text);
};
