#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "generator/PersonalWorkoutViewControllerDelegate.h"

class KVCommandHost;
class KVCommandURL;

// The commands that reach the application as URLs: the URL's host names the command, in its
// plain form or followed by the installation's "UUID"; the path "/importDatabase" carries a
// whole database. URLs that arrive before the launch has finished wait until it has.
class KVURLCommandHandler : public PersonalWorkoutViewControllerDelegate,
                            public std::enable_shared_from_this<KVURLCommandHandler> {
public:
    static constexpr const char* kImportPath = "/importDatabase";
    static constexpr const char* kGreyOrangeStyle = "greyOrange";
    // How long each of the two messages of a refused import stays: long enough to read the reason.
    static constexpr double kRefusalDuration = 3.0;

    explicit KVURLCommandHandler(KVCommandHost& application);

    // True for a database hand-over (taken over or not), false for every other URL.
    bool openURL(const std::string& url);
    // Opens the URLs that waited for the launch, in the order they came.
    void openPendingURLs();
    static bool isDatabaseHandOver(const std::string& url);

    void personalWorkoutTorsa();
    void personalWorkoutTorsaFitnessTest();
    void willSaveInPersonalWorkoutViewController(PersonalWorkoutViewController& controller) override;
    bool shouldSaveInPersonalWorkoutViewController(PersonalWorkoutViewController& controller) override;

private:
    enum class Forms { PlainOnly, PlainOrPersonal, PersonalOnly };
    struct Command {
        const char* name;
        Forms forms;
        std::function<void()> run;
        bool torsaOnly = false;
    };

    std::vector<Command> commands();
    bool accepts(const Command& command, const std::string& text) const;
    void importDatabase(const KVCommandURL& url);
    void runCommand(const std::string& text);
    void insertVeldeExercises();
    void showPersonalWorkout();
    void showConversion();
    void selectTabAtNextStart(long index);
    void alterTable5();
    void insertTorsaExercises();

    KVCommandHost& application_;
    std::vector<std::string> pendingURLs_;
};
