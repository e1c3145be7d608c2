#pragma once

#include <filesystem>
#include <optional>

// The schema ladder's next step while a pass of it runs, in a small file of its own: noting a
// finished step costs one small write instead of writing every default. The number has a fixed
// width and is written by one call into the file, so a kill at any moment leaves the old number
// or the new one.
class KVLadderCheckpoint {
public:
    explicit KVLadderCheckpoint(std::filesystem::path file) : file_(std::move(file)) {}

    // The step noted; nullopt when there is no checkpoint or it cannot be read.
    std::optional<int> load() const;
    // Whether the number was written; a checkpoint that could not be written is gone.
    [[nodiscard]] bool store(int nextStep) const;
    void remove() const;

private:
    std::filesystem::path file_;
};
