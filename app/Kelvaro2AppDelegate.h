#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/RZCSVParser.h"
#include "core/SQLiteConnection.h"
#include "platform/foundation/Date.h"

class VXSetupWelcomeContoller;
class VXConvertWelcomeController;
class KVSchemaLadder;

// The alert that offers to reload the built-in exercise texts (shown by the window).
struct KVUpdateExercisesAlert {
    std::string title;
    std::string message;
    std::string cancelButtonTitle;
    std::string otherButtonTitle;
};

// The application's spine: start-up (background load and schema ladder), its own database
// connection with the table operations, and the objects every screen shares.
class Kelvaro2AppDelegate {
public:
    Kelvaro2AppDelegate();
    ~Kelvaro2AppDelegate();

    // Start-up: schedules the background load; the window shows the launch screen meanwhile.
    bool applicationDidFinishLaunchingWithOptions();
    void runLoadInBackground();
    void loadInBackground();
    void finishedLoading();
    // The "Language" index of a preferred language code.
    static int languageIndexForLanguageCode(const std::string& code);

    // The delegate's connection.
    std::filesystem::path filePath();
    void openDB();
    void closeDB();
    void runQuery(const std::string& query);
    void runQuery(const std::string& query, const std::function<void()>& success);

    // Table operations.
    void createTableExercise();
    void createTableWorkout();
    void createTableLog();
    void createTableWeightTracker();
    void alterTablesDBversion1();
    void alterTablesDBversion2();
    void alterTablesDBversion3();
    void alterTablesDBversion4();
    void alterTablesDBversion5();
    void alterTableLogAddCalories();
    void alterTablesDBversion6Fix();
    void updateLogSetCalories();
    void updateTableTracker();
    void getLastWeightFromTableTracker();
    void selectAllCustomImages();
    void updateExerciseWithCustomSourceImage(const std::string& sourceImage, const std::string& dataImage);
    void insertEntryIntoTrackerWithDate(const std::string& date, const std::string& withData,
                                        const std::string& forRow);

    // The picture migration; the completion runs on the main thread when it has finished.
    void updateCutomImages(std::function<void()> completion);
    void removeLocalNotificationReminder();
    void showUpdateExercisesAlert(const std::string& message);

    std::unique_ptr<RZCSVParser> csvParser;
    platform::Date myDate;
    std::vector<std::string> allExercisesArray;
    std::shared_ptr<VXSetupWelcomeContoller> setupWelcomeController;
    std::shared_ptr<VXConvertWelcomeController> convertWelcomeController;
    // The exercise-update alerts asked for, in order, until the window shows them.
    std::vector<KVUpdateExercisesAlert> updateExercisesAlerts;
    bool didFinishLaunching = false;

private:
    bool columnExists(const std::string& probe);
    void seedLocaleDefaults();
    void createTables();
    void reloadExerciseTextsIfLanguageChanged();

    SQLiteConnection database_;
    std::unique_ptr<KVSchemaLadder> ladder_;
};
