/*
 * Shared base of the paged introductions. Subclasses build page views and call presentPages(),
 * which wraps them in an IntroView over rootViewController's view; on tablets it sits in a
 * centred, bordered card on a dimmed layer. Swiping and the skip button are off, so pages move
 * only through nextPage(). The finish page's callback fires the hidden skip button and fades out
 * the dim layer, and introDidFinish runs the completion at most once.
 */
#include "settings/VXWelcomeController.h"

#include "core/KVStyle.h"
#include "platform/components/IntroView.h"
#include "platform/graphics/Device.h"
#include "platform/ui/Button.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ViewController.h"

namespace {

constexpr double kTabletFadeIn = 0.8;
constexpr double kPhoneFadeIn = 0.3;
constexpr double kFadeOut = 0.3;

}  // namespace

VXWelcomeController::VXWelcomeController(std::shared_ptr<platform::ViewController> rootViewController)
    : rootViewController(std::move(rootViewController)) {}

bool VXWelcomeController::isShown() const {
    // False before presentPages() has run, once the view has left its superview, and after it was
    // skipped.
    return welcomeView && welcomeView->superview() && !welcomeView->isSkipped();
}

platform::Rect VXWelcomeController::pageFrame() const {
    if (platform::Device::current().isTablet()) {
        return platform::Rect::make(0, 0, kCardWidth, kCardHeight);
    }
    // Without a root controller, phones get an empty Rect as the page frame.
    return rootViewController ? rootViewController->view()->bounds() : platform::Rect{};
}

void VXWelcomeController::presentPages(const std::vector<std::shared_ptr<platform::View>>& pages) {
    std::vector<platform::IntroPage> introPages;
    for (const auto& page : pages) {
        introPages.push_back({page, KVStyle::backgroundColor()});
    }
    welcomeView = platform::IntroView::create(pageFrame(), std::move(introPages));
    // The intro view is given only a weak reference to this controller.
    welcomeView->setDelegate(weak_from_this());
    auto indicator = platform::PageControl::create();
    indicator->setPageIndicatorTintColor(platform::Color::darkGray());
    indicator->setCurrentPageIndicatorTintColor(KVStyle::orangeColor());
    welcomeView->setPageControl(indicator);
    welcomeView->setShowSkipButtonOnlyOnLastPage(false);
    welcomeView->setSwipingEnabled(false);
    welcomeView->setSkipButtonHidden(true);
    // With no root controller, the intro view is built and configured but never shown.
    if (!rootViewController) {
        return;
    }
    auto rootView = rootViewController->view();
    if (!platform::Device::current().isTablet()) {
        welcomeView->showInView(rootView, kPhoneFadeIn);
        return;
    }
    backgroundView = platform::View::create(rootView->bounds());
    backgroundView->setBackgroundColor(platform::Color::white(0, 0.3));
    rootView->addSubview(backgroundView);
    const platform::Rect bounds = rootView->bounds();
    // Centres the card. For example, on 1024 by 768 bounds it starts at x 179.5 and y 134.
    auto container = platform::View::create(platform::Rect::make(
        (bounds.width() - kCardWidth) / 2, (bounds.height() - kCardHeight) / 2, kCardWidth, kCardHeight));
    container->setBackgroundColor(platform::Color::clear());
    backgroundView->addSubview(container);
    welcomeView->setBorderColor(KVStyle::orangeColor());
    welcomeView->setBorderWidth(1);
    welcomeView->setCornerRadius(10);
    welcomeView->setClipsToBounds(true);
    welcomeView->showInView(container, kTabletFadeIn);
}

void VXWelcomeController::nextPage() {
    welcomeView->scrollToPageForIndex(welcomeView->currentPageIndex() + 1, true);
}

void VXWelcomeController::finishViewDidSelectFinish(VXIntroPageView&) {
    // Sending TouchUpInside to the hidden skip button ends the intro the same way a skip tap
    // would.
    welcomeView->skipButton()->sendActions(platform::ControlEvent::TouchUpInside);
    if (auto background = backgroundView) {
        platform::View::animate(
            kFadeOut, [background] { background->setAlpha(0); },
            [background](bool) { background->removeFromSuperview(); });
    }
}

void VXWelcomeController::introDidFinish(platform::IntroView&) {
    // The flag keeps the completion to a single run even if the finish callback arrives again.
    if (finished_) {
        return;
    }
    finished_ = true;
    if (completionBlock) {
        completionBlock();
    }
}
