/*
 * prepare reads goal, gender, age and three test results from the group defaults and turns each
 * result into a level key through the generator database. generate finds the plan matching those
 * keys, draws exercises block by block, and stores them as one workout in the regular database
 * under a unique name. Each database is opened only around its own reads or write and closed right
 * after. The plan lookup and the drawing therefore happen in separate opens.
 */
#include "generator/TQWorkoutGenerator.h"

#include "core/KVDatabase.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/WriteFailure.h"
#include "generator/GeneratedWorkoutName.h"
#include "generator/TQDatabase.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/StringFormat.h"

namespace {

constexpr const char* kDefaultGender = "male";
// Used whenever the stored age reads as 0.
constexpr std::int64_t kDefaultAge = 20;
// From this ladder step on, generated workouts carry the short name and the newer description.
constexpr std::int64_t kShortNameVersion = 34;

// The muscle group each block after the warm-up and the full-body block draws from.
struct MuscleBlock {
    TQRowModelAlgorithm::Block block;
    const char* musclegroup;
};
// These are drawn in this order after the warm-up and full-body blocks, so the workout lists
// abdominal exercises first and leg exercises last.
constexpr MuscleBlock kMuscleBlocks[] = {
    {TQRowModelAlgorithm::Abs, "Abdominals"},      {TQRowModelAlgorithm::Arms, "Arms"},
    {TQRowModelAlgorithm::Back, "Back"},           {TQRowModelAlgorithm::Chest, "Chest"},
    {TQRowModelAlgorithm::Shoulders, "Shoulders"}, {TQRowModelAlgorithm::Legs, "Legs"},
};

std::string catalogueText(const std::string& key) {
    return platform::LocalizedCatalogue(key);
}

// A block whose draw returned nothing adds nothing. Each drawn exercise takes the block's work and
// rest values in place of its own.
void appendDrawn(std::vector<TQRowModelExercise>& list, const std::optional<TQDatabase::Exercises>& drawn,
                 const TQAlgorithmBlock& block) {
    if (!drawn) {
        return;
    }
    for (auto exercise : *drawn) {
        exercise.repTime = block.repTime;
        exercise.restTime = block.restTime;
        list.push_back(std::move(exercise));
    }
}

}  // namespace

TQWorkoutGenerator::TQWorkoutGenerator()
    : generatorDatabase(TQDatabase::defaultDatabase()), regularDatabase(KVDatabase::defaultDatabase()) {}

TQWorkoutGenerator::TQWorkoutGenerator(std::string goalKey, std::string pushUpKey, std::string wallSitKey,
                                       std::string plankKey)
    : TQWorkoutGenerator() {
    goalKey_ = std::move(goalKey);
    pushUpKey_ = std::move(pushUpKey);
    wallSitKey_ = std::move(wallSitKey);
    plankKey_ = std::move(plankKey);
}

void TQWorkoutGenerator::prepare() {
    auto& group = KVDefaults::group();
    goalKey_ = group.stringForKey("kUserGoal").value_or(kDefaultGoal);
    const std::string gender = group.stringForKey("userGender").value_or(kDefaultGender);
    const std::int64_t storedAge = group.integerForKey("userAge");
    // An age of 0 counts as unset and becomes 20.
    const std::int64_t age = storedAge != 0 ? storedAge : kDefaultAge;

    generatorDatabase.open();
    // Each level key comes from its own table, looked up by gender, age and the stored result for
    // that exercise.
    pushUpKey_ = generatorDatabase.selectSkillLevelFromTable("testpushups", gender, age,
                                                             group.integerForKey("kTestPushUp"));
    wallSitKey_ = generatorDatabase.selectSkillLevelFromTable("testwallsit", gender, age,
                                                              group.integerForKey("kTestWallSit"));
    plankKey_ = generatorDatabase.selectSkillLevelFromTable("testplank", gender, age,
                                                            group.integerForKey("kTestPlank"));
    generatorDatabase.close();
}

bool TQWorkoutGenerator::generate() {
    generatorDatabase.open();
    // The lookup receives the generator itself, so it matches the keys set by prepare or by the
    // setters.
    const auto algorithm = generatorDatabase.findAlgorithmForWorkoutGenerator(*this);
    generatorDatabase.close();
    // The database is closed before executeAlgorithm, which opens it again for the draw.
    return executeAlgorithm(algorithm);
}

std::vector<TQRowModelExercise> TQWorkoutGenerator::drawExercises(const TQRowModelAlgorithm& algorithm) {
    std::vector<TQRowModelExercise> exercises;
    const auto& warmup = algorithm.block(TQRowModelAlgorithm::Warmup);
    // A block with a count of 0 or less is skipped without a query.
    if (warmup.count > 0) {
        appendDrawn(exercises,
                    generatorDatabase.arrayOfWormupExercisesWithSkillLevel(warmup.skillLevel, warmup.count),
                    warmup);
    }
    const auto& fullBody = algorithm.block(TQRowModelAlgorithm::FullBody);
    if (fullBody.count > 0) {
        appendDrawn(
            exercises,
            generatorDatabase.arrayOfFullBodyExercisesWithSkillLevel(fullBody.skillLevel, fullBody.count),
            fullBody);
    }
    for (const auto& muscle : kMuscleBlocks) {
        const auto& block = algorithm.block(muscle.block);
        if (block.count > 0) {
            appendDrawn(exercises,
                        generatorDatabase.arrayOfExercisesWithMusclegroup(muscle.musclegroup,
                                                                          block.skillLevel, block.count),
                        block);
        }
    }
    return exercises;
}

bool TQWorkoutGenerator::executeAlgorithm(const std::optional<TQRowModelAlgorithm>& algorithm) {
    if (!algorithm) {
        // No plan, or a plan that draws nothing, counts as success; only a refused write returns
        // false.
        return true;
    }
    generatorDatabase.open();
    const auto exercises = drawExercises(*algorithm);
    generatorDatabase.close();
    if (exercises.empty()) {
        return true;
    }
    const auto [name, description] = nameAndDescription();
    return insertWorkoutName(name, description, exercises);
}

std::pair<std::string, std::string> TQWorkoutGenerator::nameAndDescription() {
    const std::string date = KVStyle::formattedStringFromDate(platform::Clock::now());
    // A ladder step of 34 or more picks the short catalogue name and the basic description. Below
    // that, the name is "Workout" followed by the date.
    const bool shortName = KVDefaults::standard().integerForKey("DBversion") >= kShortNameVersion;
    const std::string name = shortName ? catalogueText("personalworkoutExtraShortName")
                                       : platform::LocalizedUI("WORKOUT", "Workout") + " " + date;
    const std::string firstBlock = platform::stringWithFormat(
        catalogueText(shortName ? "WBlockWorkoutBasicDescription" : "expertWorkoutDescription"), {date});
    // The days text is filled with "2 - 3" under the short-name versions and "3" otherwise.
    const std::string daysBlock =
        platform::stringWithFormat(catalogueText("WBlockDays"), {shortName ? "2 - 3" : "3"});
    const std::string description = firstBlock + "\n\n" + daysBlock + "\n\n" +
                                    catalogueText("WBlockOneSideExercisesTorsa") + "\n\n" +
                                    catalogueText("WBlockFatFood");
    return {name, description};
}

bool TQWorkoutGenerator::insertWorkoutName(const std::string& name, const std::string& description,
                                           const std::vector<TQRowModelExercise>& withArrayOfExercises) {
    regularDatabase.open();
    // unique gets a checker that counts workouts already holding the normalized candidate name. A
    // failed count is passed on as a read failure rather than as "free".
    const auto freeName = GeneratedWorkoutName::unique(name, [this](const std::string& candidate) {
        const auto holders =
            regularDatabase.runCountQueryChecked("SELECT count(*) FROM WORKOUT WHERE workout_name = '" +
                                                 KVStyle::normalizeString(candidate) + "'");
        return holders.failed() ? ReadResult<bool>::failure() : ReadResult<bool>(*holders > 0);
    });
    const bool written =
        freeName && regularDatabase.insertWorkoutName(*freeName, description, withArrayOfExercises);
    regularDatabase.close();
    if (!written) {
        WriteFailure::tell();
    }
    return written;
}
