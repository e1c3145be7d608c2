#pragma once

#include <string>
#include <string_view>

// The secret that every API request must carry: 32 random bytes as lower-case hex.
class ApiToken {
public:
    static constexpr std::size_t byteCount = 32;

    static ApiToken random();
    explicit ApiToken(std::string text);

    const std::string& text() const { return text_; }
    // Compares in time independent of where the texts differ.
    bool matches(std::string_view candidate) const;

private:
    std::string text_;
};
