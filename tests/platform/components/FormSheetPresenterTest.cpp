/*
 * Tests the form-sheet presenter, which shows a navigation controller over a dimmed background
 * that fills the 375 by 667 window. present creates a fresh portrait-only editor on each call,
 * presents it from the fixture's screen and runs the loop so the presentation finishes. sheetFrame
 * reads the sheet's frame back from the first child of the FormSheet node in the UI tree. The
 * tests cover centring, moving clear of the keyboard, sheets taller than the screen, background
 * taps, the dismissal notifications, nested sheets and the present completion.
 */
#include "platform/components/FormSheetPresenter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "tests/platform/components/ComponentFixture.h"
#include "tests/platform/ui/Printing.h"

using namespace platform;

namespace {

// A small editor with one field that runs in portrait only.
class EditorScreen : public ViewController {
public:
    // Tapping this field brings up the keyboard that the keyboard tests use.
    std::shared_ptr<TextField> field = TextField::create(Rect::make(10, 60, 200, 30));

    void viewDidLoad() override { view()->addSubview(field); }
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMaskPortrait; }
};

}  // namespace

class FormSheetPresenterTest : public ComponentFixture {
protected:
    // Replaces editor on each call, so it always refers to the editor inside the newest sheet.
    std::shared_ptr<FormSheetPresenter> present(Size size = {300, 244}) {
        editor = std::make_shared<EditorScreen>();
        auto sheet = FormSheetPresenter::create(size, NavigationController::create(editor));
        sheet->presentFromViewController(screen, true);
        RunLoop::main().runUntilIdle();
        return sheet;
    }

    // The tree gives the frame as a JSON array [x, y, width, height].
    Rect sheetFrame() {
        auto node = driver->findType("FormSheet").at(0)["children"].at(0);
        auto frame = node["frame"];
        return Rect::make(frame[0], frame[1], frame[2], frame[3]);
    }

    std::shared_ptr<EditorScreen> editor;
};

TEST_F(FormSheetPresenterTest, SheetIsCentredOverADimmedBackgroundThatCoversTheScreen) {
    // The background appearance is set before presenting. The tree then reports black at 0.7 alpha
    // and has no blurRadius entry.
    FormSheetPresenter::backgroundAppearance() = {Color::white(0, 0.7), false, 5};
    auto sheet = present();

    auto background = driver->findType("FormSheet");
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0]["frame"], nlohmann::json({0, 0, 375, 667}));
    EXPECT_EQ(background[0]["backgroundColor"], "rgba(0,0,0,0.7)");
    EXPECT_FALSE(background[0].contains("blurRadius"));
    // The sheet is centred: (375 - 300) / 2 = 37.5 and (667 - 244) / 2 = 211.5.
    EXPECT_EQ(sheetFrame(), Rect::make(37.5, 211.5, 300, 244));
    EXPECT_EQ(editor->navigationController()->navigationBar()->frame().minY(), 0)
        << "a centred sheet leaves no room for the status bar";
    EXPECT_FALSE(tapBeneath());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(screen->isVisible()) << "the screen below stays on screen";
}

TEST_F(FormSheetPresenterTest, BackgroundTapClosesTheSheetOnlyWhenAllowed) {
    for (bool dismisses : {false, true}) {
        SCOPED_TRACE(dismisses);
        auto sheet = present();
        sheet->setShouldDismissOnBackgroundViewTap(dismisses);

        // (100, 300) falls inside the centred sheet, which spans x 37.5 to 337.5 and y 211.5 to
        // 455.5; (10, 10) lies on the background.
        tapAt(*sheet->view(), 100, 300);
        EXPECT_EQ(screen->presentedViewController(), sheet) << "a tap on the sheet never closes it";
        tapAt(*sheet->view(), 10, 10);

        EXPECT_EQ(screen->presentedViewController() == nullptr, dismisses);
        // Each round ends by dismissing without animation, so the next round presents on a clear
        // screen.
        sheet->dismiss(false);
        RunLoop::main().runUntilIdle();
    }
}

TEST_F(FormSheetPresenterTest, SheetStaysCentredAboveTheKeyboard) {
    present();

    ASSERT_TRUE(driver->tap(editor->field->id()));
    // A 216-point keyboard leaves 451 points, and the sheet centres in them: (667 - 216 - 244) / 2
    // = 103.5.
    EXPECT_EQ(sheetFrame(), Rect::make(37.5, (667 - 216 - 244) / 2.0, 300, 244));

    editor->field->resignFirstResponder();
    EXPECT_EQ(sheetFrame(), Rect::make(37.5, 211.5, 300, 244));
}

// The screen below the status bar holds a sheet asked taller than the screen, with an equal margin
// below; its screen gets the height there is.
TEST_F(FormSheetPresenterTest, SheetTallerThanTheScreenStaysOnIt) {
    present(Size{300, 700});

    // The sheet keeps 20 points at the top and 20 at the bottom, so its height is 667 - 40 = 627.
    EXPECT_EQ(sheetFrame(), Rect::make(37.5, 20, 300, 667 - 40));
    EXPECT_EQ(editor->navigationController()->view()->frame().height(), 667 - 40);
}

TEST_F(FormSheetPresenterTest, SheetNotCentredKeepsItsTopInsetUnlessTheKeyboardWouldCoverIt) {
    auto sheet = present(Size{300, 400});
    sheet->setShouldCenterVertically(false);
    EXPECT_EQ(sheetFrame().minY(), 66);

    editor->field->becomeFirstResponder();

    // 667 - 216 - 400 = 51. The sheet's bottom is lifted to the keyboard's top, because 66 + 400 =
    // 466 would run past 451.
    EXPECT_EQ(sheetFrame().minY(), 667 - 216 - 400);
}

TEST_F(FormSheetPresenterTest, ClosingFromInsideTellsWillThenDidDismiss) {
    std::vector<std::string> heard;
    auto willDismiss = NotificationCenter::defaultCenter().addObserver(
        FormSheetPresenter::willDismissNotification, [&](const Notification&) { heard.push_back("will"); });
    auto didDismiss = NotificationCenter::defaultCenter().addObserver(
        FormSheetPresenter::didDismissNotification, [&](const Notification&) { heard.push_back("did"); });
    auto sheet = present();
    bool completed = false;

    // Dismissing from inside the sheet posts "will" at once; "did" and the completion come only
    // after the run loop runs.
    editor->dismissViewController(true, [&] { completed = true; });
    EXPECT_EQ(heard, std::vector<std::string>{"will"});
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(heard, (std::vector<std::string>{"will", "did"}));
    EXPECT_TRUE(completed);
    EXPECT_TRUE(driver->findType("FormSheet").empty());
    EXPECT_TRUE(tapBeneath());
}

TEST_F(FormSheetPresenterTest, ScreenPresentedFromTheSheetIsNoDismissal) {
    int willDismiss = 0;
    auto observation = NotificationCenter::defaultCenter().addObserver(
        FormSheetPresenter::willDismissNotification, [&](const Notification&) { ++willDismiss; });
    auto sheet = present();

    auto picker = std::make_shared<ViewController>();
    // Presenting and dismissing a screen from inside the sheet must not post willDismiss; only the
    // sheet's own dismiss does.
    editor->presentViewController(picker, false);
    RunLoop::main().runUntilIdle();
    picker->dismissViewController(false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(willDismiss, 0);

    sheet->dismiss(false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(willDismiss, 1);
}

TEST_F(FormSheetPresenterTest, TopmostSheetAnswersWithTheScreenInside) {
    // No sheet is shown yet, so there is no topmost sheet.
    EXPECT_EQ(FormSheetPresenter::topmostFormSheet(), nullptr);
    auto first = present();
    auto inner = std::make_shared<EditorScreen>();
    auto second = FormSheetPresenter::create(Size{200, 100}, inner);
    // The second sheet is presented from the editor inside the first sheet, so it is nested above
    // the first.
    second->presentFromViewController(editor, false);
    RunLoop::main().runUntilIdle();

    EXPECT_EQ(FormSheetPresenter::topmostFormSheet(), second);
    // Each sheet reports the orientations of the screen it holds: the inner editor's portrait mask
    // for the second, and for the first whatever its navigation controller answers.
    EXPECT_EQ(second->supportedInterfaceOrientations(), unsigned(InterfaceOrientationMaskPortrait));
    EXPECT_EQ(first->supportedInterfaceOrientations(),
              first->presentedFormSheetViewController()->supportedInterfaceOrientations());

    second->dismiss(false);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(FormSheetPresenter::topmostFormSheet(), first);
}

TEST_F(FormSheetPresenterTest, PresentCompletionRunsOnceTheSheetIsShown) {
    auto sheet = FormSheetPresenter::create(Size{300, 148}, std::make_shared<EditorScreen>());
    bool visibleAtCompletion = false;
    sheet->presentFromViewController(screen, true, [&] { visibleAtCompletion = sheet->isVisible(); });
    // The completion has not run yet when presentFromViewController returns; it runs while the
    // loop is drained, once the sheet is visible.
    EXPECT_FALSE(visibleAtCompletion);

    RunLoop::main().runUntilIdle();

    EXPECT_TRUE(visibleAtCompletion);
}
