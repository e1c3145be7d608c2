/*
 * Holds the fixed table of six questions in one static array and reads, checks and clears their
 * answers in a UserDefaults store under each question's key. An answer is stored as the 0-based
 * row of its reply, and replyText turns such a row back into the text shown.
 */
#include "generator/PersonalWorkoutQuestions.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

const std::array<PersonalWorkoutQuestions::Definition, PersonalWorkoutQuestions::kQuestionCount>&
PersonalWorkoutQuestions::definitions() {
    // Entry order follows the Question enum, so definition(Age) is the second entry. Only the age
    // replies are marked as not being catalogue keys.
    static const std::array<Definition, kQuestionCount> questions = {{
        {"Question1Gender", "WGQuestion1", {"Male", "Female"}, true, std::nullopt},
        {"Question2Age", "WGQuestion2", {"16-20", "21-25", "26-30", "31-35", "35-40", ">40"}, false, "PWAlertAge"},
        {"Question3UserType", "WGQuestion3", {"Beginner", "Advanced", "Expert"}, true, "PWTippBeginner"},
        {"Question4Goal", "WGQuestion4", {"LoseWeight", "GainMuscle", "GainPower"}, true, std::nullopt},
        {"Question5Place", "WGQuestion5", {"FitnessStudio", "Home"}, true, "PWTippLocation"},
        {"Question6Frequency",
         "WGQuestion6",
         {"2DaysAweek", "3DaysAweek", "4DaysAweek", "5DaysAweek"},
         true,
         "PWAlertBeginner"},
    }};
    return questions;
}

std::string PersonalWorkoutQuestions::replyText(std::size_t question, std::int64_t row) {
    const auto& entry = definition(question);
    // A negative or too-large row, such as 9 for the two gender replies, falls back to row 0
    // instead of reading past the list.
    const bool inList = row >= 0 && static_cast<std::size_t>(row) < entry.replies.size();
    const std::string& reply = entry.replies[inList ? static_cast<std::size_t>(row) : 0];
    return entry.repliesAreKeys ? platform::LocalizedCatalogue(reply) : reply;
}

PersonalWorkoutQuestions::Answers PersonalWorkoutQuestions::storedAnswers(const platform::UserDefaults& defaults) {
    Answers answers{};
    for (std::size_t question = 0; question < kQuestionCount; ++question) {
        answers[question] = defaults.integerForKey(definition(question).key);
    }
    return answers;
}

bool PersonalWorkoutQuestions::allAnswered(const platform::UserDefaults& defaults) {
    for (const auto& entry : definitions()) {
        // objectForKey is used because an absent answer read through integerForKey would give 0
        // and look like the first reply.
        if (!defaults.objectForKey(entry.key)) {
            return false;
        }
    }
    return true;
}

void PersonalWorkoutQuestions::clearAnswers(platform::UserDefaults& defaults) {
    for (const auto& entry : definitions()) {
        defaults.removeObjectForKey(entry.key);
    }
    defaults.synchronize();
}
