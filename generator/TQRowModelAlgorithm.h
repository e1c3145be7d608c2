#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// One block of a plan: how many exercises to draw, the accepted skill levels joined by "-", the
// work value of each drawn exercise and the rest seconds after it. A count of 0 or less leaves
// the block out.
struct TQAlgorithmBlock {
    std::int64_t count = 0;
    std::optional<std::string> skillLevel;
    std::optional<std::string> repTime;
    std::optional<std::string> restTime;
};

// One plan of the generator database: its keys and its eight blocks in the order of
// TQRowModelAlgorithm::Block.
class TQRowModelAlgorithm {
public:
    enum Block { Warmup, FullBody, Abs, Arms, Back, Chest, Shoulders, Legs, BlockCount };

    std::optional<std::string> uuid;
    std::optional<std::string> goal;
    std::optional<std::string> pushUp;
    std::optional<std::string> wallSit;
    std::optional<std::string> plank;
    std::array<TQAlgorithmBlock, BlockCount> blocks;

    TQAlgorithmBlock& block(Block which) { return blocks[which]; }
    const TQAlgorithmBlock& block(Block which) const { return blocks[which]; }
};
