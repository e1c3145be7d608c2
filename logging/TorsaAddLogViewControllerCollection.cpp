#include "logging/TorsaAddLogViewControllerCollection.h"

#include "core/KVDatabase.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "exercises/TorsaAddLogViewController.h"
#include "platform/ui/View.h"

void TorsaAddLogViewControllerCollection::loadView() {
    platform::ViewController::loadView();
    containerView = platform::View::create(view()->bounds());
    containerView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                       platform::AutoresizingFlexibleHeight);
    containerView->setClipsToBounds(true);
    view()->addSubview(containerView);
}

void TorsaAddLogViewControllerCollection::viewDidLoad() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    staticAddLogViewController = makeCard();
    addChildViewController(staticAddLogViewController);
    containerView->addSubview(staticAddLogViewController->view());
    placeCard(staticAddLogViewController, 0);
    staticAddLogViewController->didMoveToParentViewController(this);
    std::weak_ptr<TorsaAddLogViewControllerCollection> weak = sharedAs<TorsaAddLogViewControllerCollection>();
    auto swipe = [weak](unsigned direction, void (TorsaAddLogViewControllerCollection::*handler)()) {
        auto recognizer =
            std::make_shared<platform::SwipeGestureRecognizer>([weak, handler](platform::GestureRecognizer&) {
                if (auto self = weak.lock()) {
                    (self.get()->*handler)();
                }
            });
        recognizer->direction = direction;
        return recognizer;
    };
    leftSwipeGestureRecognizer = swipe(
        platform::SwipeDirectionLeft, &TorsaAddLogViewControllerCollection::handleLeftSwipeGestureRecognizer);
    rightSwipeGestureRecognizer =
        swipe(platform::SwipeDirectionRight,
              &TorsaAddLogViewControllerCollection::handleRightSwipeGestureRecognizer);
    containerView->addGestureRecognizer(leftSwipeGestureRecognizer);
    containerView->addGestureRecognizer(rightSwipeGestureRecognizer);
    styleObserver = platform::NotificationCenter::defaultCenter().addObserver(
        "KVStyleDidChangeNotification", [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->view()->setBackgroundColor(KVStyle::backgroundColor());
            }
        });
}

void TorsaAddLogViewControllerCollection::viewDidLayoutSubviews() {
    if (staticAddLogViewController && !isMoving()) {
        placeCard(staticAddLogViewController, 0);
    }
}

void TorsaAddLogViewControllerCollection::placeCard(const std::shared_ptr<TorsaAddLogViewController>& card,
                                                    double offset) {
    const auto bounds = containerView->bounds();
    card->view()->setFrame(platform::Rect::make(offset, 0, bounds.width(), bounds.height()));
}

std::shared_ptr<TorsaAddLogViewController> TorsaAddLogViewControllerCollection::makeCard() const {
    auto card = std::make_shared<TorsaAddLogViewController>();
    if (selectedIndex >= 0 && std::size_t(selectedIndex) < arrayOfExerciseNames.size()) {
        card->setExersiceName(arrayOfExerciseNames[std::size_t(selectedIndex)]);
    }
    return card;
}

// MARK: Neighbours

bool TorsaAddLogViewControllerCollection::isExercise(long index) const {
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const bool found = database.searchExerciseByName(arrayOfExerciseNames[std::size_t(index)]).has_value();
    database.close();
    return found;
}

std::optional<long> TorsaAddLogViewControllerCollection::hasNextExerciseIndexFromIndex(long index) const {
    for (long next = index + 1; next >= 0 && std::size_t(next) < arrayOfExerciseNames.size(); ++next) {
        if (isExercise(next)) {
            return next;
        }
    }
    return std::nullopt;
}

std::optional<long> TorsaAddLogViewControllerCollection::hasPreviousExerciseIndexFromIndex(long index) const {
    const long last = long(arrayOfExerciseNames.size());
    for (long previous = std::min(index, last) - 1; previous >= 0; --previous) {
        if (isExercise(previous)) {
            return previous;
        }
    }
    return std::nullopt;
}

// MARK: Moving

void TorsaAddLogViewControllerCollection::handleLeftSwipeGestureRecognizer() {
    requestNextExercise();
}

void TorsaAddLogViewControllerCollection::handleRightSwipeGestureRecognizer() {
    requestPreviousExercise();
}

void TorsaAddLogViewControllerCollection::requestNextExercise() {
    if (!isMoving()) {
        moveTo(hasNextExerciseIndexFromIndex(selectedIndex), kRight, "SwipeEnd", "List end");
    }
}

void TorsaAddLogViewControllerCollection::requestPreviousExercise() {
    if (!isMoving()) {
        moveTo(hasPreviousExerciseIndexFromIndex(selectedIndex), kLeft, "SwipeFirst", "List beginning");
    }
}

void TorsaAddLogViewControllerCollection::addDynamicAddLogViewControllerForSide(Side side) {
    dynamicAddLogViewController = makeCard();
    addChildViewController(dynamicAddLogViewController);
    auto cardView = dynamicAddLogViewController->view();
    cardView->setAlpha(0);
    containerView->insertSubviewBelow(cardView, staticAddLogViewController->view());
    const double width = containerView->bounds().width();
    placeCard(dynamicAddLogViewController, side == kRight ? width : -width);
    dynamicAddLogViewController->didMoveToParentViewController(this);
}

void TorsaAddLogViewControllerCollection::moveTo(std::optional<long> index, Side side, const char* endKey,
                                                 const char* endText) {
    if (!index) {
        KVStatusMessage::show(endKey, endText);
        return;
    }
    selectedIndex = *index;
    addDynamicAddLogViewControllerForSide(side);
    const double width = containerView->bounds().width();
    auto outgoing = staticAddLogViewController;
    auto incoming = dynamicAddLogViewController;
    outgoing->willMoveToParentViewController(nullptr);
    std::weak_ptr<TorsaAddLogViewControllerCollection> weak = sharedAs<TorsaAddLogViewControllerCollection>();
    platform::View::animate(
        kMoveDuration,
        [&] {
            outgoing->view()->setAlpha(0);
            incoming->view()->setAlpha(1);
            placeCard(outgoing, side == kRight ? -width : width);
            placeCard(incoming, 0);
        },
        [weak, outgoing, incoming](bool) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            outgoing->view()->removeFromSuperview();
            outgoing->removeFromParentViewController();
            self->staticAddLogViewController = incoming;
            self->dynamicAddLogViewController.reset();
        });
}
