/*
 * Serves 32-bit numbers from a function a test sets when one is installed, and otherwise from one
 * shared std::random_device. One mutex guards both the installed source and every draw from it.
 */
#include "generator/TQRandomSource.h"

#include <mutex>
#include <random>

namespace {

std::mutex sourceMutex;
std::function<std::uint32_t()> customSource;

std::uint32_t systemRandom() {
    static std::random_device device;
    return device();
}

}  // namespace

std::uint32_t TQRandomSource::next() {
    std::lock_guard lock(sourceMutex);
    return customSource ? customSource() : systemRandom();
}

std::size_t TQRandomSource::indexBelow(std::size_t size) {
    return next() % size;
}

void TQRandomSource::setSource(std::function<std::uint32_t()> source) {
    std::lock_guard lock(sourceMutex);
    customSource = std::move(source);
}
