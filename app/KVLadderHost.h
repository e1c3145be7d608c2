#pragma once

#include <functional>
#include <memory>
#include <string>

class ExerciseViewController;
class KVHeldScreens;
class RZCSVParser;
namespace platform {
class ViewController;
}

// What the schema ladder needs of the application: its own connection with the table operations
// the steps run on it, the exercise loader, the picture migration, the exercise-update alert, and
// the tab controller over which the welcome flows are shown and held.
class KVLadderHost {
public:
    virtual ~KVLadderHost() = default;

    virtual void openDB() = 0;
    virtual void closeDB() = 0;
    // Each table operation returns whether its statements ran (an addition of a column that is
    // there already counts as done).
    [[nodiscard]] virtual bool createTables() = 0;
    [[nodiscard]] virtual bool alterTablesDBversion1() = 0;
    // Column batch 2 with the work that runs inside its transaction (none: the batch alone);
    // whether the batch stands.
    [[nodiscard]] virtual bool alterTablesDBversion2(
        const std::function<bool(bool exercisesNumbered)>& work) = 0;
    // Whether EXERCISE has its number column.
    [[nodiscard]] virtual bool exercisesNumbered() = 0;
    [[nodiscard]] virtual bool alterTablesDBversion3() = 0;
    [[nodiscard]] virtual bool alterTablesDBversion4() = 0;
    [[nodiscard]] virtual bool alterTablesDBversion5() = 0;
    [[nodiscard]] virtual bool alterTableLogAddCalories() = 0;
    [[nodiscard]] virtual bool alterTablesDBversion6Fix() = 0;
    [[nodiscard]] virtual bool updateTableTracker() = 0;
    virtual void getLastWeightFromTableTracker() = 0;

    virtual RZCSVParser* exerciseLoader() = 0;
    // A new loader in place of the one there: a loader whose write was refused keeps saying so.
    virtual void renewExerciseLoader() = 0;
    // The completion runs on the main thread when the migration has finished, told whether the
    // database could be read and written throughout.
    virtual void updateCutomImages(std::function<void(bool migrated)> completion) = 0;
    virtual void removeLocalNotificationReminder() = 0;
    virtual void showUpdateExercisesAlert(const std::string& message) = 0;
    // That the data could not be brought up to date at this start.
    virtual void showDataNotUpdatedAlert() = 0;

    virtual std::shared_ptr<platform::ViewController> tabBarController() = 0;
    // The Exercises tab's root screen, which shows its tutorial once the welcome flow has ended.
    virtual std::weak_ptr<ExerciseViewController> exerciseScreen() = 0;
    virtual KVHeldScreens& heldScreens() = 0;
};
