/*
 * Tests the personal workout questionnaire, presented in a navigation controller over a plain root
 * view controller. Each of its six rows opens a picker; Done writes the chosen row index to the
 * standard defaults at once, and a picker's cancel writes nothing. The right bar item asks a
 * recording delegate whether to save and dismisses only on yes, while the left one dismisses and
 * removes every answer. RecordingDelegate notes for each call whether the root still presents the
 * questionnaire, which shows that the delegate is consulted before the questionnaire closes.
 */
#include "generator/PersonalWorkoutViewController.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "core/KVDefaults.h"
#include "core/PKHPickerContainerView.h"
#include "core/SettingsChange.h"
#include "exercises/CatalogueScreenTest.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/Window.h"
#include "support/CoreTestSupport.h"

namespace {

using ::testing::ElementsAre;

// Remembers the calls it hears and whether the questionnaire was still on screen at each.
class RecordingDelegate : public PersonalWorkoutViewControllerDelegate {
public:
    // root is kept so each call can ask whether it still presents the questionnaire.
    explicit RecordingDelegate(std::shared_ptr<platform::ViewController> root) : root_(std::move(root)) {}
    void willSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) override { record("will"); }
    bool shouldSaveInPersonalWorkoutViewController(PersonalWorkoutViewController&) override {
        record("should");
        // saves is what shouldSave answers; tests flip it to keep the questionnaire open or let it
        // close.
        return saves;
    }
    std::vector<std::string> calls;
    bool saves = true;

private:
    void record(const std::string& call) {
        // For example, willSave heard before the dismissal is recorded as "will while shown".
        calls.push_back(call + (root_->presentedViewController() ? " while shown" : " after closing"));
    }
    std::shared_ptr<platform::ViewController> root_;
};

class PersonalWorkoutViewControllerTest : public CatalogueScreenTest {
protected:
    void SetUp() override {
        CatalogueScreenTest::SetUp();
        root_ = std::make_shared<platform::ViewController>();
        window_->setRootViewController(root_);
        // Built with Plain style; the first test checks that the table is Grouped anyway.
        questionnaire_ = std::make_shared<PersonalWorkoutViewController>(platform::TableViewStyle::Plain);
        recorder_ = std::make_shared<RecordingDelegate>(root_);
        questionnaire_->setDelegate(recorder_);
        // The navigation controller gives the questionnaire its bar items; settle lets the
        // presentation finish before any tap.
        root_->presentViewController(platform::NavigationController::create(questionnaire_), false);
        settle();
    }

    // Reads row's detail text in section 0, or "<no cell>" when the table has no cell there.
    std::string detailOfRow(long row) {
        auto cell = questionnaire_->tableView()->cellForRowAtIndexPath({0, row});
        return cell ? cell->detailTextLabel()->text() : "<no cell>";
    }
    void tapRow(long row) {
        ASSERT_TRUE(driver_->tapRow(questionnaire_->tableView()->id(), 0, row))
            << driver_->lastResult().reason;
    }
    // Opens question's picker, checks that it starts at its first reply, picks reply and confirms
    // with Done; the reply index is what gets stored, so choose(1, 2) stores 2.
    void choose(long question, long reply) {
        tapRow(question);
        ASSERT_TRUE(questionnaire_->PickerView);
        // The wheel opens at row 0 even for a question already answered, as the second test shows
        // after storing 2.
        EXPECT_EQ(questionnaire_->PickerView->pickerView->selectedRowInComponent(0), 0);
        questionnaire_->PickerView->pickerView->selectRow(reply, 0, false);
        ASSERT_TRUE(driver_->tapText("Done")) << driver_->lastResult().reason;
    }
    void tapBarItem(const std::shared_ptr<platform::BarButtonItem>& item) {
        ASSERT_TRUE(item);
        ASSERT_TRUE(driver_->tap(item->view()->id())) << driver_->lastResult().reason;
    }

    std::shared_ptr<platform::ViewController> root_;
    std::shared_ptr<PersonalWorkoutViewController> questionnaire_;
    std::shared_ptr<RecordingDelegate> recorder_;
};

TEST_F(PersonalWorkoutViewControllerTest, AFreshQuestionnaireAsksSixQuestionsAndRefusesToSaveThem) {
    EXPECT_EQ(questionnaire_->tableView()->style(), platform::TableViewStyle::Grouped);
    ASSERT_EQ(questionnaire_->tableView()->numberOfRowsInSection(0), 6);
    for (long row = 0; row < 6; ++row) {
        EXPECT_EQ(detailOfRow(row), "") << row;
        const bool hasInfo =
            questionnaire_->tableView()->cellForRowAtIndexPath({0, row})->accessoryView() != nullptr;
        // Rows 0 and 3 have no info button; the other four do.
        EXPECT_EQ(hasInfo, row != 0 && row != 3) << row;
    }
    // Saving with no answers shows an "Error" alert and never reaches the delegate.
    tapBarItem(questionnaire_->navigationItem()->rightBarButtonItem());
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(
        questionnaire_->navigationController()->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error");
    EXPECT_TRUE(recorder_->calls.empty());
    ASSERT_TRUE(driver_->alertAction(0));
    // Dismissing the alert leaves the questionnaire presented.
    EXPECT_TRUE(root_->presentedViewController());
}

TEST_F(PersonalWorkoutViewControllerTest, AChosenReplyIsStoredAtOnceAndACancelledPickerKeepsIt) {
    choose(1, 2);
    // The key number is the row plus one: row 1 stores under Question2Age.
    EXPECT_EQ(KVDefaults::standard().integerForKey("Question2Age"), 2);
    EXPECT_EQ(detailOfRow(1), "26-30");
    EXPECT_FALSE(questionnaire_->PickerView);

    tapRow(1);
    ASSERT_TRUE(questionnaire_->PickerView);
    EXPECT_EQ(questionnaire_->PickerView->pickerView->selectedRowInComponent(0), 0);
    questionnaire_->PickerView->pickerView->selectRow(4, 0, false);
    // Cancelling drops the wheel's row 4, so the stored 2 stays.
    questionnaire_->cancelButtonPressed();
    EXPECT_EQ(KVDefaults::standard().integerForKey("Question2Age"), 2);

    choose(4, 1);
    EXPECT_EQ(KVDefaults::standard().integerForKey("Question5Place"), 1);
    EXPECT_EQ(detailOfRow(4), platform::LocalizedCatalogue("Home"));
}

// The answer cannot be written (a full disk): the person is told, and the picker stays open with
// the choice, so that Done can be pressed again.
TEST_F(PersonalWorkoutViewControllerTest, AnAnswerTheStoreCannotWriteIsToldAndKeptInThePicker) {
    // From here writes to the store fail until what sits at its file path is removed.
    makeUnwritable(KVDefaults::standard());
    tapRow(1);
    ASSERT_TRUE(questionnaire_->PickerView);
    questionnaire_->PickerView->pickerView->selectRow(2, 0, false);
    ASSERT_TRUE(driver_->tapText("Done")) << driver_->lastResult().reason;
    EXPECT_EQ(statusMessage(), SettingsChange::kDefaultText);
    EXPECT_FALSE(KVDefaults::standard().objectForKey("Question2Age"));
    ASSERT_TRUE(questionnaire_->PickerView) << "the choice is still on screen";
    EXPECT_EQ(detailOfRow(1), "");

    // Once the file path is cleared the next Done can write; the wheel still holds row 2, so 2 is
    // stored and the picker closes.
    std::filesystem::remove_all(KVDefaults::standard().filePath());
    ASSERT_TRUE(driver_->tapText("Done")) << driver_->lastResult().reason;
    EXPECT_EQ(KVDefaults::standard().integerForKey("Question2Age"), 2);
    EXPECT_FALSE(questionnaire_->PickerView);
}

// The workout is made while the questionnaire is shown, and it closes only when it was made.
TEST_F(PersonalWorkoutViewControllerTest, SaveClosesOnlyOnceTheDelegateMadeTheWorkout) {
    for (long question = 0; question < 6; ++question) {
        choose(question, 1);
    }
    // With saves false the delegate refuses: both calls arrive, will before should, while the
    // questionnaire is shown, and it stays.
    recorder_->saves = false;
    tapBarItem(questionnaire_->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_THAT(recorder_->calls, ElementsAre("will while shown", "should while shown"));
    EXPECT_TRUE(root_->presentedViewController());

    recorder_->calls.clear();
    recorder_->saves = true;
    // Now shouldSave answers yes, so the questionnaire is dismissed, still only after both calls.
    tapBarItem(questionnaire_->navigationItem()->rightBarButtonItem());
    settle();
    EXPECT_THAT(recorder_->calls, ElementsAre("will while shown", "should while shown"));
    EXPECT_FALSE(root_->presentedViewController());
}

TEST_F(PersonalWorkoutViewControllerTest, CancelClosesAndRemovesEveryAnswer) {
    for (long question = 0; question < 6; ++question) {
        choose(question, 0);
    }
    // The left item dismisses, deletes each answer key and calls no delegate method.
    tapBarItem(questionnaire_->navigationItem()->leftBarButtonItem());
    settle();
    EXPECT_FALSE(root_->presentedViewController());
    for (const char* key : kAnswerKeys) {
        EXPECT_FALSE(KVDefaults::standard().objectForKey(key)) << key;
    }
    EXPECT_TRUE(recorder_->calls.empty());
}

TEST_F(PersonalWorkoutViewControllerTest, AnInfoButtonExplainsItsQuestion) {
    // Row 2 has an info button; tapping it presents an alert with no title and the localized
    // PWTippBeginner text.
    auto cell = questionnaire_->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell && cell->accessoryView());
    ASSERT_TRUE(driver_->tap(cell->accessoryView()->id())) << driver_->lastResult().reason;
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(
        questionnaire_->navigationController()->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->title());
    EXPECT_EQ(alert->message(), platform::LocalizedCatalogue("PWTippBeginner"));
}

}  // namespace
