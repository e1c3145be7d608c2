#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class UserDefaults;
}

// The six questions of the personal workout: the standard-defaults key that holds each answer
// (the 0-based row of its reply), the question's text key, its replies and its info text key.
// Reply texts are keys of the default string table, except the ages, which are shown as they are.
class PersonalWorkoutQuestions {
public:
    enum Question { Gender, Age, Level, Goal, Place, Frequency };
    static constexpr std::size_t kQuestionCount = 6;
    using Answers = std::array<std::int64_t, kQuestionCount>;

    struct Definition {
        const char* key;
        const char* questionKey;
        std::vector<std::string> replies;
        bool repliesAreKeys;
        std::optional<std::string> infoKey;
    };

    static const std::array<Definition, kQuestionCount>& definitions();
    static const Definition& definition(std::size_t question) { return definitions().at(question); }
    // The reply's text as shown; the first reply's for a row outside the list.
    static std::string replyText(std::size_t question, std::int64_t row);

    // The stored answers; an absent key reads as 0.
    static Answers storedAnswers(const platform::UserDefaults& defaults);
    static bool allAnswered(const platform::UserDefaults& defaults);
    // Removes the six answers and writes the defaults at once.
    static void clearAnswers(platform::UserDefaults& defaults);
};
