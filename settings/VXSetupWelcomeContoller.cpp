/*
 * Builds the first-start wizard and answers its pages' buttons. show() makes one page per step,
 * sets this controller as each page's delegate and hands the pages to the base class to present.
 * Each callback then stores or starts what the answer asks and moves on with nextPage(). Some
 * callbacks instead swap the page's Yes/No for a Continue button, whose Next callback moves on.
 */
#include "settings/VXSetupWelcomeContoller.h"

#include "body/BodyTracker.h"
#include "core/KVDefaults.h"
#include "core/SettingsChange.h"
#include "platform/components/IntroView.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/services/UserNotificationCenter.h"
#include "settings/VXHealthTransfer.h"
#include "settings/VXIntroPageView.h"
#include "settings/VXUnitPageView.h"
#include "settings/VXWeightEntryForm.h"

namespace {

using Kind = VXIntroPageView::Kind;

}  // namespace

void VXSetupWelcomeContoller::show() {
    // nextPage() walks the pages in this order. Tablets drop the health exchange step, which
    // leaves five pages.
    std::vector<Kind> kinds = {Kind::Welcome,       Kind::SelectUnit,   Kind::HealthTransfer,
                               Kind::CountCalories, Kind::Notification, Kind::Finish};
    if (platform::Device::current().isTablet()) {
        std::erase(kinds, Kind::HealthTransfer);
    }
    std::vector<std::shared_ptr<platform::View>> pages;
    // This needs the controller to be owned by a shared_ptr. The cast gives the delegate view of
    // that same object, and every page gets it.
    auto self = std::dynamic_pointer_cast<VXIntroPageViewDelegate>(shared_from_this());
    for (Kind kind : kinds) {
        // Only the units step needs the table page. Every other step is a plain intro page built
        // at the same frame.
        auto page = kind == Kind::SelectUnit ? VXUnitPageView::create(kind, pageFrame())
                                             : VXIntroPageView::create(kind, pageFrame());
        page->delegate = self;
        pages.push_back(page);
    }
    presentPages(pages);
}

void VXSetupWelcomeContoller::welcomeViewDidSelectNext(VXIntroPageView&) {
    nextPage();
}

void VXSetupWelcomeContoller::selectUnitViewDidSelectNext(VXIntroPageView&) {
    nextPage();
}

void VXSetupWelcomeContoller::healthTransferViewDidSelectYes(VXIntroPageView&) {
    healthTransfer();
    nextPage();
}

void VXSetupWelcomeContoller::healthTransferViewDidSelectNo(VXIntroPageView&) {
    nextPage();
}

void VXSetupWelcomeContoller::healthTransfer() {
    // Held in transfer so the exchange object outlives this call; a second Yes replaces the
    // earlier one.
    transfer = std::make_shared<VXHealthTransfer>();
    transfer->healthTransfer(welcomeView);
}

void VXSetupWelcomeContoller::countCaloriesViewDidSelectYes(VXIntroPageView& page) {
    // Continue replaces Yes/No only when checkLastWeight returns true. Then either the answer was
    // stored and the wizard has already advanced, or the weight form was opened. A failed save
    // returns false and the buttons stay.
    if (checkLastWeight()) {
        page.showContinueInsteadOfAnswers();
    }
}

bool VXSetupWelcomeContoller::checkLastWeight() {
    const auto lastWeight = KVDefaults::group().stringForKey("lastWeight");
    if (lastWeight && BodyTracker::isKnownWeight(*lastWeight)) {
        return answerCalories(true);
    }
    // With no usable stored weight, the form opens over the root controller with an empty close
    // action, and the setting is not written here.
    VXWeightEntryForm::present(rootViewController, {});
    return true;
}

void VXSetupWelcomeContoller::countCaloriesViewDidSelectNo(VXIntroPageView&) {
    answerCalories(false);
}

// The answer is a setting like the Workout screen's switch: one the store cannot write is told,
// and the page stays for the answer again.
bool VXSetupWelcomeContoller::answerCalories(bool counted) {
    if (!SettingsChange::save(KVDefaults::group(), "settingCalories", counted)) {
        return false;
    }
    nextPage();
    return true;
}

void VXSetupWelcomeContoller::countCaloriesViewDidDidSelectNext(VXIntroPageView&) {
    nextPage();
}

void VXSetupWelcomeContoller::notificationViewDidSelectYes(VXIntroPageView& page) {
    auto& center = platform::UserNotificationCenter::currentNotificationCenter();
    // The result callback ignores the answer, so the page moves to Continue whatever the person
    // chooses in the system prompt.
    center.requestAuthorizationWithOptions(platform::kNotificationAlert | platform::kNotificationSound,
                                           [](bool, auto) {});
    // Systems before 10 register the rest timer's category together with the permission.
    if (platform::Device::current().systemMajorVersion() < 10) {
        center.setNotificationCategories(
            {{"timerCategory",
              {{"firstButtonAction", platform::LocalizedUI("WORKOUT", "Workout"), true, false, false}}}});
    }
    page.showContinueInsteadOfAnswers();
}

void VXSetupWelcomeContoller::notificationViewDidSelectNo(VXIntroPageView&) {
    nextPage();
}

void VXSetupWelcomeContoller::notificationViewDidSelectNext(VXIntroPageView&) {
    nextPage();
}
