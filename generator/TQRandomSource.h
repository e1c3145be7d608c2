#pragma once

#include <cstdint>
#include <functional>

// The random numbers of the workout generators: 32-bit numbers from the system's random source,
// or from a source a test sets.
class TQRandomSource {
public:
    static std::uint32_t next();
    // The next number modulo the size (which must be greater than 0).
    static std::size_t indexBelow(std::size_t size);
    // Replaces the system's source; an empty function restores it.
    static void setSource(std::function<std::uint32_t()> source);
};
