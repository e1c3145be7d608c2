#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Kelvaro2AppDelegate.h"
#include "exercises/ExerciseListViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "support/CoreTestSupport.h"

// The statements handed to the watch service and still waiting for the watch, in order.
std::vector<std::string> statementsHandedToWatch();
// The notification names of those statements ("" for none).
std::vector<std::string> notificationsHandedToWatch();
// The text of the window's status-bar message ("" for none).
std::string statusMessageText(const platform::Window& window);

// A fresh installation with an application delegate and a key window, whose watch is asleep so
// that every statement handed to it waits in the watch service's pending list.
class CatalogueScreenTest : public DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An EXERCISE row; the texts as they are to be stored.
    void insertExercise(const std::string& name, const std::string& musclegroup,
                        const std::string& primaryMuscle = "PMMMMM", const std::string& id = "100",
                        const std::string& icon = "icon", const std::string& image = "image") const;
    // The controllers as the navigation stack of a tab with the tag, as the window's root.
    std::shared_ptr<platform::NavigationController> showStack(
        const std::vector<std::shared_ptr<platform::ViewController>>& controllers, long tag);
    // One list of a group in a tab with the tag.
    std::shared_ptr<ExerciseListViewController> showList(
        const std::string& muscleGroup, long tag, std::optional<std::string> workoutName = std::nullopt);

    // The names a table shows in a section, in order.
    static std::vector<std::string> namesIn(platform::TableView& table, long section = 0);
    // A copy of the database as it is now, standing for the watch's copy: the statements handed to
    // the watch from now on are run on it as the watch runs what it receives.
    std::filesystem::path copyForTheWatch() const;
    // Runs on the copy the statements handed to the watch; whether every one ran.
    static bool runHandedStatementsOn(const std::filesystem::path& copy);

    // The text of the status-bar message on screen ("" for none).
    std::string statusMessage() const;
    // Lets virtual time pass until no status-bar message is on screen or waiting.
    void waitOutStatusMessages() const;
    static void settle();

    std::shared_ptr<Kelvaro2AppDelegate> delegate_;
    std::shared_ptr<platform::Window> window_;
    std::unique_ptr<platform::UITestDriver> driver_;
};
