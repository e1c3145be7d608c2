/*
 * Pages through arrayOfExerciseNames one TorsaAddLogViewController card at a time inside a
 * clipping container. staticAddLogViewController is the card on screen. A left swipe asks for the
 * next name and a right swipe for the previous one, and the neighbour search skips names the
 * exercise database does not find. moveTo puts the new card beside the container as
 * dynamicAddLogViewController and slides both cards, and the completion makes the new card the
 * static one. Requests are ignored while isMoving() is true, and layout leaves the cards alone
 * then.
 */
#include "logging/TorsaAddLogViewControllerCollection.h"

#include <algorithm>

#include "core/KVDatabase.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/ReadFailure.h"
#include "exercises/TorsaAddLogViewController.h"
#include "platform/ui/View.h"

void TorsaAddLogViewControllerCollection::loadView() {
    platform::ViewController::loadView();
    containerView = platform::View::create(view()->bounds());
    containerView->setAutoresizingMask(platform::AutoresizingFlexibleWidth |
                                       platform::AutoresizingFlexibleHeight);
    // Clipping hides the incoming and outgoing cards while they sit a full width outside the
    // container.
    containerView->setClipsToBounds(true);
    view()->addSubview(containerView);
}

void TorsaAddLogViewControllerCollection::viewDidLoad() {
    view()->setBackgroundColor(KVStyle::backgroundColor());
    // Child order is addChild, add the view, place it, then didMove; adding a card in a move
    // follows the same order.
    staticAddLogViewController = makeCard();
    addChildViewController(staticAddLogViewController);
    containerView->addSubview(staticAddLogViewController->view());
    placeCard(staticAddLogViewController, 0);
    staticAddLogViewController->didMoveToParentViewController(this);
    std::weak_ptr<TorsaAddLogViewControllerCollection> weak = sharedAs<TorsaAddLogViewControllerCollection>();
    // Each recognizer calls its member handler through the weak pointer, so the gestures do not
    // keep the controller alive.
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
    // The token is kept in styleObserver, so the background follows later style changes.
    styleObserver = platform::NotificationCenter::defaultCenter().addObserver(
        "KVStyleDidChangeNotification", [weak](const platform::Notification&) {
            if (auto self = weak.lock()) {
                self->view()->setBackgroundColor(KVStyle::backgroundColor());
            }
        });
}

void TorsaAddLogViewControllerCollection::viewDidLayoutSubviews() {
    // Skipped during a move, so a layout pass does not snap a sliding card back to offset 0.
    if (staticAddLogViewController && !isMoving()) {
        placeCard(staticAddLogViewController, 0);
    }
}

void TorsaAddLogViewControllerCollection::placeCard(const std::shared_ptr<TorsaAddLogViewController>& card,
                                                    double offset) {
    const auto bounds = containerView->bounds();
    // A card always fills the container and only its x shifts: offset -320 in a 320-wide container
    // puts it just off the left edge.
    card->view()->setFrame(platform::Rect::make(offset, 0, bounds.width(), bounds.height()));
}

std::shared_ptr<TorsaAddLogViewController> TorsaAddLogViewControllerCollection::makeCard() const {
    auto card = std::make_shared<TorsaAddLogViewController>();
    // A selectedIndex outside the names, such as -1, gives a card with no exercise name set.
    if (selectedIndex >= 0 && std::size_t(selectedIndex) < arrayOfExerciseNames.size()) {
        card->setExersiceName(arrayOfExerciseNames[std::size_t(selectedIndex)]);
    }
    return card;
}

// MARK: Neighbours

ReadResult<bool> TorsaAddLogViewControllerCollection::isExercise(long index) const {
    // Opens and closes the default database for each name checked. The index must lie inside
    // arrayOfExerciseNames, which the walk below ensures.
    auto& database = KVDatabase::defaultDatabase();
    database.open();
    const auto found = database.searchExerciseByNameChecked(arrayOfExerciseNames[std::size_t(index)]);
    database.close();
    if (found.failed()) {
        return ReadResult<bool>::failure();
    }
    // True when the search found a row; false when the read succeeded but found none.
    return found->has_value();
}

ReadResult<std::optional<long>> TorsaAddLogViewControllerCollection::firstExerciseFrom(long first,
                                                                                       long step) const {
    // Walks by step until it leaves the array: with five names, first 2 and step 1 check 2, 3 and
    // 4. A failed read stops the walk as a failure, which is distinct from the empty result
    // meaning no exercise was found.
    for (long index = first; index >= 0 && std::size_t(index) < arrayOfExerciseNames.size(); index += step) {
        const auto found = isExercise(index);
        if (found.failed()) {
            return ReadResult<std::optional<long>>::failure();
        }
        if (*found) {
            return std::optional<long>(index);
        }
    }
    return std::optional<long>();
}

ReadResult<std::optional<long>> TorsaAddLogViewControllerCollection::hasNextExerciseIndexFromIndex(
    long index) const {
    // From selectedIndex -1 the walk starts at 0.
    return firstExerciseFrom(index + 1, 1);
}

ReadResult<std::optional<long>> TorsaAddLogViewControllerCollection::hasPreviousExerciseIndexFromIndex(
    long index) const {
    // The min clamps an index past the end: with four names and index 9 the walk starts at 3; from
    // index 0 it starts at -1 and finds nothing.
    return firstExerciseFrom(std::min(index, long(arrayOfExerciseNames.size())) - 1, -1);
}

// MARK: Moving

void TorsaAddLogViewControllerCollection::handleLeftSwipeGestureRecognizer() {
    // Swiping left brings the next card in from the right.
    requestNextExercise();
}

void TorsaAddLogViewControllerCollection::handleRightSwipeGestureRecognizer() {
    requestPreviousExercise();
}

void TorsaAddLogViewControllerCollection::requestNextExercise() {
    // Requests made while a move is running are dropped, not queued.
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
    // The new card starts invisible and below the shown card, a full width away on the side it
    // enters from.
    cardView->setAlpha(0);
    containerView->insertSubviewBelow(cardView, staticAddLogViewController->view());
    const double width = containerView->bounds().width();
    placeCard(dynamicAddLogViewController, side == kRight ? width : -width);
    dynamicAddLogViewController->didMoveToParentViewController(this);
}

void TorsaAddLogViewControllerCollection::moveTo(const ReadResult<std::optional<long>>& index, Side side,
                                                 const char* endKey, const char* endText) {
    // A failed read is reported and nothing moves; when no further name exists, the end message
    // under endKey is shown instead.
    if (index.failed()) {
        ReadFailure::tell();
        return;
    }
    if (!*index) {
        KVStatusMessage::show(endKey, endText);
        return;
    }
    // This is set before the new card is made, because makeCard reads selectedIndex to name it.
    selectedIndex = **index;
    addDynamicAddLogViewControllerForSide(side);
    const double width = containerView->bounds().width();
    auto outgoing = staticAddLogViewController;
    auto incoming = dynamicAddLogViewController;
    // The outgoing card slides to the side opposite the one the incoming card enters from.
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
            // Both cards are captured strongly so they live until the completion runs; if the
            // collection is gone by then, nothing is swapped.
            auto self = weak.lock();
            if (!self) {
                return;
            }
            outgoing->view()->removeFromSuperview();
            outgoing->removeFromParentViewController();
            // After the swap the new card is the static one and no dynamic card remains, ready for
            // the next move.
            self->staticAddLogViewController = incoming;
            self->dynamicAddLogViewController.reset();
        });
}
