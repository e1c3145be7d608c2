/*
 * Encodes bytes as Base64 text in the standard or URL-safe alphabet and decodes such text back.
 * Encoding turns each three bytes into a 24-bit group of four 6-bit symbols; a final one or two
 * bytes give two or three symbols, then optional "=" padding. Decoding builds one reverse table
 * per alphabet once, drops white space, counts the trailing "=", checks the symbol count against
 * the padding rule, then shifts 6 bits per symbol into an accumulator and emits a byte whenever
 * eight are ready.
 */
#include "platform/foundation/Base64.h"

#include <array>
#include <cctype>

namespace platform {

namespace {

constexpr char standardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char urlSafeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr int notInAlphabet = -1;

std::string encodeWith(const char* alphabet, const Data& data, bool padding) {
    std::string text;
    // Four characters per started group of three bytes: 4 bytes give 2 groups, 8 characters.
    text.reserve((data.size() + 2) / 3 * 4);
    std::size_t index = 0;
    for (; index + 3 <= data.size(); index += 3) {
        const std::uint32_t group = data[index] << 16 | data[index + 1] << 8 | data[index + 2];
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += alphabet[group >> 6 & 63];
        text += alphabet[group & 63];
    }
    const std::size_t rest = data.size() - index;
    if (rest > 0) {
        // Missing bytes count as zero. For one leftover byte the group yields two symbols and,
        // when padded, "=="; two leftover bytes yield three symbols and "=".
        const std::uint32_t group = data[index] << 16 | (rest == 2 ? data[index + 1] << 8 : 0);
        text += alphabet[group >> 18 & 63];
        text += alphabet[group >> 12 & 63];
        text += rest == 2 ? std::string(1, alphabet[group >> 6 & 63]) : std::string();
        if (padding) {
            text.append(3 - rest, '=');
        }
    }
    return text;
}

std::array<int, 256> decodingTable(const char* alphabet) {
    std::array<int, 256> table;
    // Every byte outside the 64 symbols, "=" and white space included, keeps -1.
    table.fill(notInAlphabet);
    for (int value = 0; value < 64; ++value) {
        table[static_cast<unsigned char>(alphabet[value])] = value;
    }
    return table;
}

// Symbols without white space, and how many "=" closed them; nullopt for a foreign character
// or a "=" before the end.
std::optional<std::pair<std::string, std::size_t>> symbolsOf(const std::string& text,
                                                             const std::array<int, 256>& table) {
    std::string symbols;
    std::size_t padding = 0;
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        if (std::isspace(byte)) {
            continue;
        }
        if (character == '=') {
            ++padding;
            continue;
        }
        // A symbol after any "=" is refused, so padding can only close the text; white space after
        // it is still skipped.
        if (table[byte] == notInAlphabet || padding > 0) {
            return std::nullopt;
        }
        symbols += character;
    }
    return std::make_pair(symbols, padding);
}

std::optional<Data> decodeWith(const char* alphabet, const std::string& text, bool paddingRequired) {
    static const auto standardTable = decodingTable(standardAlphabet);
    static const auto urlSafeTable = decodingTable(urlSafeAlphabet);
    // The table is picked by pointer identity, which works because only the two alphabets of this
    // file are passed in.
    const auto& table = alphabet == standardAlphabet ? standardTable : urlSafeTable;
    const auto parsed = symbolsOf(text, table);
    if (!parsed) {
        return std::nullopt;
    }
    const auto& [symbols, padding] = *parsed;
    const std::size_t rest = symbols.size() % 4;
    // Example: 6 symbols and 2 "=" give 8, a multiple of 4, so the padding fits. A remainder of 1
    // is refused because 6 bits cannot make a byte.
    const bool paddedCorrectly = (symbols.size() + padding) % 4 == 0 && padding <= 2;
    // Padding, when present, must always fit; decodeURLSafe passes false here, so unpadded text
    // with 2 or 3 trailing symbols is accepted there, while standard decoding requires it.
    if (rest == 1 || (padding > 0 && !paddedCorrectly) || (paddingRequired && !paddedCorrectly)) {
        return std::nullopt;
    }
    Data data;
    data.reserve(symbols.size() * 3 / 4);
    std::uint32_t accumulator = 0;
    int bits = 0;
    for (const char symbol : symbols) {
        // The mask keeps the accumulator within 24 bits. Example: two symbols give 12 bits, one
        // byte is emitted and the last 4 bits are dropped.
        accumulator = (accumulator << 6 | table[static_cast<unsigned char>(symbol)]) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            data.push_back(static_cast<std::uint8_t>(accumulator >> bits & 0xFF));
        }
    }
    return data;
}

}  // namespace

std::string Base64::encode(const Data& data) {
    return encodeWith(standardAlphabet, data, true);
}

std::optional<Data> Base64::decode(const std::string& text) {
    return decodeWith(standardAlphabet, text, true);
}

std::string Base64::encodeURLSafe(const Data& data, bool padding) {
    return encodeWith(urlSafeAlphabet, data, padding);
}

std::optional<Data> Base64::decodeURLSafe(const std::string& text) {
    return decodeWith(urlSafeAlphabet, text, false);
}

}  // namespace platform
