/*
 * Runs the fitness test as an IntroView of eight pages. On phones it fills the root view; on
 * tablets it sits in a bordered 665×500 box over a dimmed backdrop. Each page's continue reaches
 * one delegate method, which moves one page forward, or calls finish on the page tagged 0. finish
 * generates the workout, and only on success closes the pages, fades the backdrop and then stores
 * the next test date. introDidFinish handles any other way the pages close. show and finish call
 * shared_from_this, so the controller must be owned by a shared_ptr.
 */
#include "generator/TQFitnessTestController.h"

#include "core/KVApplicationTimers.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "generator/TQDefaultView.h"
#include "generator/TQGoalView.h"
#include "generator/TQKeychain.h"
#include "generator/TQPersonalDataView.h"
#include "generator/TQTestExerciseView.h"
#include "generator/TQWorkoutGenerator.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Device.h"
#include "platform/graphics/Image.h"
#include "platform/services/KeyedArchive.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr platform::Size kTabletSize{665, 500};
// Values passed to showInView for tablet and phone respectively.
constexpr double kTabletAppearance = 0.8;
constexpr double kPhoneAppearance = 0.3;
// Passed to View::animate when the backdrop fades out.
constexpr double kBackdropFade = 0.3;
// Alpha of the black backdrop behind the tablet box.
constexpr double kBackdropAlpha = 0.3;

// Passes the localization key and its fallback text to LocalizedUI.
std::string ui(const char* key, const char* text) {
    return platform::LocalizedUI(key, text);
}

// Sets the title only on pages that have a title label. With titleAsLabel, the button's title
// label is also written directly, besides the normal-state title.
template <typename Page>
void describe(Page& page, const std::string& title, const std::string& description, const std::string& button,
              bool titleAsLabel) {
    if (page.titleLabel) {
        page.titleLabel->setText(title);
    }
    page.descriptionLabel->setText(description);
    if (titleAsLabel) {
        page.buttonContinue->titleLabel()->setText(button);
    }
    page.buttonContinue->setTitle(button, platform::ControlStateNormal);
}

}  // namespace

// Keeps a strong reference to the root controller. If it is already gone, the pointer is null and
// show does nothing.
TQFitnessTestController::TQFitnessTestController(const std::weak_ptr<platform::ViewController>& root)
    : rootViewController(root.lock()) {}

// A missing keychain item, a failed unarchive and a non-date value all give none.
std::optional<platform::Date> TQFitnessTestController::nextDateForFitnessTest() {
    const auto data = TQKeychain().dataForKey(kNextTestKey);
    if (!data) {
        return std::nullopt;
    }
    const auto value = platform::KeyedArchive::unarchiveValueWithData(*data);
    return value && value->asDate() ? std::optional(*value->asDate()) : std::nullopt;
}

void TQFitnessTestController::show() {
    if (!rootViewController) {
        return;
    }
    // Keeps the screen from locking during the test. finish and introDidFinish turn this back off.
    platform::Application::shared().setIdleTimerDisabled(true);
    const bool tablet = platform::Device::current().isTablet();
    auto rootView = rootViewController->view();
    // On tablets the intro uses the fixed 665×500 box; on phones, the root view's bounds. The
    // pages share that size at origin zero, because they are laid out inside the intro.
    const auto frame = tablet ? platform::Rect{{0, 0}, kTabletSize} : rootView->bounds();
    const auto pageFrame = platform::Rect{{0, 0}, frame.size};
    // The pages keep their delegate weakly, so these references do not keep the controller alive;
    // the owner must.
    auto self = shared_from_this();

    auto welcome = TQDefaultView::create(pageFrame);
    // Tags on default pages: 1 and 4 only move on, and 0 marks the finish page, where
    // defaultViewDidSelectNext calls finish.
    welcome->setTag(1);
    describe(*welcome, ui("introTitle1", "Welcome!"),
             ui("TQFitnessTestWelcomeDescription",
                "In order to get a perfect workout plan for you, you will need to complete a small fitness "
                "test and "
                "enter some information about yourself."),
             ui("Continue", "Continue"), false);
    welcome->imageView->setImage(platform::Image::named("page_welcome"));
    welcome->delegate = self;

    auto personal = TQPersonalDataView::create(pageFrame);
    describe(*personal, ui("TQFitnessTestPersonalDataTitle", "Personal Data"),
             ui("TQFitnessTestPersonalDataDescription",
                "Please tell us about yourself.\nDon't worry, your data is safe with us."),
             ui("Continue", "Continue"), true);
    personal->delegate = self;

    auto goal = TQGoalView::create(pageFrame);
    describe(*goal, ui("TQFitnessTestPersonalGoalTitle", "Goal"),
             ui("TQFitnessTestPersonalGoalDescription", "Please select the goal you want to achive."),
             ui("Continue", "Continue"), true);
    goal->delegate = self;

    auto introduction = TQDefaultView::create(pageFrame);
    introduction->setTag(4);
    describe(*introduction, ui("TQFitnessTestTestTitle", "Fitness Test"),
             ui("TQFitnessTestTestDescription",
                "You will need to complete 3 different exercises, so we can determine your current fitness "
                "level.\n"
                "Please complete every exercise at the maximum of repetitions or time."),
             ui("Continue", "Continue"), false);
    introduction->imageView->setImage(platform::Image::named("Push-Ups-Normal-Hand-Position-1"));
    introduction->delegate = self;

    const std::string startAndStop =
        ui("TQFitnessTestExerciseDescription2",
           "Click on the start button and begin doing the exercise as long as you can.") +
        "\n";
    auto pushUps = TQTestExerciseView::create(pageFrame, TQTestExerciseView::PushUps);
    describe(
        *pushUps, "",
        ui("TQFitnessTestExerciseDescription1",
           "Start doing as many Push-Ups as you can.\nClick on the button below to write down your result."),
        ui("Enter", "Enter"), false);
    pushUps->buttonContinue->setTag(0);
    auto wallSit = TQTestExerciseView::create(pageFrame, TQTestExerciseView::WallSit);
    describe(*wallSit, "",
             startAndStop +
                 ui("TQFitnessTestExerciseDescription3", "Stop timer immediatly after you've finished."),
             ui("Start", "Start"), false);
    wallSit->buttonContinue->setTag(1);
    wallSit->buttonContinue->setHidden(true);
    auto plank = TQTestExerciseView::create(pageFrame, TQTestExerciseView::Plank);
    describe(*plank, "",
             startAndStop + ui("TQFitnessTestExerciseDescription4",
                               "Change lifted body part every 15 seconds after the sound signal."),
             ui("Start", "Start"), false);
    plank->buttonContinue->setTag(2);
    // The exercise pages hide their titles and put their instructions in the description.
    for (const auto& test : {pushUps, wallSit, plank}) {
        test->titleLabel->setHidden(true);
        test->delegate = self;
    }

    auto finishPage = TQDefaultView::create(pageFrame);
    finishPage->setTag(0);
    describe(*finishPage, ui("introTitle6", "Congratulations!"),
             ui("TQFitnessTestFinishDescription",
                "You are ready to go!\nClick the button below and start your new personal workout!"),
             ui("Done", "Done"), false);
    finishPage->imageView->setImage(platform::Image::named("page_finish"));
    finishPage->delegate = self;

    // This order is the page order that nextPage steps through by index.
    pageViews = {welcome, personal, goal, introduction, pushUps, wallSit, plank, finishPage};
    std::vector<platform::IntroPage> pages;
    for (const auto& page : pageViews) {
        pages.push_back({page, KVStyle::backgroundColor()});
    }
    welcomeView = platform::IntroView::create(frame, std::move(pages));
    welcomeView->pageControl()->setPageIndicatorTintColor(platform::Color::darkGray());
    welcomeView->pageControl()->setCurrentPageIndicatorTintColor(KVStyle::orangeColor());
    welcomeView->setHideOffscreenPages(false);
    welcomeView->setShowSkipButtonOnlyOnLastPage(false);
    // With swiping off, only the pages' buttons move the test forward, and there is no way back.
    welcomeView->setSwipingEnabled(false);
    welcomeView->setDelegate(self);

    // Example: a 1024×768 root view puts the 665×500 box at (179.5, 134). The backdrop covers the
    // whole root view.
    if (tablet) {
        backgroundView = platform::View::create(rootView->bounds());
        backgroundView->setBackgroundColor(platform::Color::rgb(0, 0, 0, kBackdropAlpha));
        auto container = platform::View::create(platform::Rect::make(
            (rootView->bounds().width() - kTabletSize.width) / 2,
            (rootView->bounds().height() - kTabletSize.height) / 2, kTabletSize.width, kTabletSize.height));
        container->setBackgroundColor(platform::Color::clear());
        backgroundView->addSubview(container);
        // The backdrop goes onto the root view before the intro is shown inside its container.
        rootView->addSubview(backgroundView);
        welcomeView->setBorderWidth(1);
        welcomeView->setBorderColor(KVStyle::orangeColor());
        welcomeView->setCornerRadius(10);
        welcomeView->setClipsToBounds(true);
        welcomeView->showInView(container, kTabletAppearance);
    } else {
        welcomeView->showInView(rootView, kPhoneAppearance);
    }
}

void TQFitnessTestController::nextPage() {
    if (welcomeView) {
        // Animates to the following index; does nothing before show has created the intro.
        welcomeView->scrollToPageForIndex(welcomeView->currentPageIndex() + 1, true);
    }
}

void TQFitnessTestController::defaultViewDidSelectNext(TQDefaultView& view) {
    // Only the finish page carries tag 0.
    if (view.tag() == 0) {
        finish();
        return;
    }
    nextPage();
}

void TQFitnessTestController::selectUnitViewDidSelectNext(TQPersonalDataView&) {
    nextPage();
    // Posted after the page has moved on.
    platform::NotificationCenter::defaultCenter().post("reloadExercise");
}

void TQFitnessTestController::selectGoalViewDidSelectNext(TQGoalView&) {
    nextPage();
}

void TQFitnessTestController::testExerciseViewDidSelectNext(TQTestExerciseView&) {
    nextPage();
    platform::NotificationCenter::defaultCenter().post("reloadExercise");
}

void TQFitnessTestController::closeBackdrop(const std::function<void()>& completion) {
    // The closures hold their own copy of the backdrop, so it lives through the fade even though
    // the member is reset below. Resetting the member at once keeps introDidFinish from closing it
    // a second time.
    auto backdrop = backgroundView;
    platform::View::animate(
        kBackdropFade,
        [backdrop] {
            if (backdrop) {
                backdrop->setAlpha(0);
            }
        },
        [backdrop, completion](bool) {
            if (backdrop) {
                backdrop->removeFromSuperview();
            }
            // Runs after the backdrop is removed, whether or not the animation completed.
            completion();
        });
    backgroundView.reset();
}

// The workout is made while the test is still shown: one that cannot be stored leaves the test on
// its last page with its results, so that "Done" can be pressed again.
void TQFitnessTestController::finish() {
    // Stops repeated "Done" presses once a workout has been stored. Also returns early if show
    // never built the intro.
    if (finishing_ || !welcomeView) {
        return;
    }
    TQWorkoutGenerator generator;
    generator.prepare();
    // A failed generate returns before finishing_ is set, so a later press tries again with the
    // same results.
    if (!generator.generate()) {
        return;
    }
    // Set before the skip, so introDidFinish leaves the backdrop to the closeBackdrop call below
    // and its follow-up.
    finishing_ = true;
    // Closes the pages by firing the intro's skip button as if it were tapped.
    welcomeView->skipButton()->sendActions(platform::ControlEvent::TouchUpInside);
    platform::Application::shared().setIdleTimerDisabled(false);
    auto self = shared_from_this();
    // Scheduling waits for the backdrop to fade, and the captured self keeps the controller alive
    // until then.
    closeBackdrop([self] { self->scheduleNextTest(); });
}

void TQFitnessTestController::scheduleNextTest() {
    // 2592000 seconds is 30 × 86400, which is 30 days from now.
    const auto next = platform::Clock::now().addingSeconds(kNextTestInterval);
    auto keychain = TQKeychain();
    // Archived as a date value under the key that nextDateForFitnessTest reads back.
    keychain.setData(platform::KeyedArchive::archivedDataWithRootValue(platform::Value(next)), kNextTestKey);
    auto& group = KVDefaults::group();
    // Clears the stored workout timer start and saves the group, then stops a running workout
    // timer if the shared timers exist.
    group.removeObjectForKey("WKworkoutTimerStartDate");
    group.synchronize();
    if (auto timers = KVApplicationTimers::shared()) {
        timers->stopWorkoutTimer();
    }
    platform::NotificationCenter::defaultCenter().post("WorkoutGeneratedSuccessfully");
}

void TQFitnessTestController::introDidFinish(platform::IntroView&) {
    // Skipped (or closed by the last page): the screen may lock again and the backdrop goes.
    platform::Application::shared().setIdleTimerDisabled(false);
    // While finishing, finish has already started closing the backdrop; on phones there is no
    // backdrop.
    if (!finishing_ && backgroundView) {
        closeBackdrop([] {});
    }
}
