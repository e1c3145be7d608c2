/*
 * Applies user actions from the page to one window and answers each with a fresh snapshot of its
 * tree. apply looks up the handler for the event's type, first waiting for any animation the page
 * had drawn to end. It then runs the handler inside a new task group and a run-loop pass that
 * waits for the work the handler started. A refusal or an exception comes back as a reason.
 * Handlers find their view through findTarget and, for touches, through touchTarget, which also
 * yields the view actually hit. Gestures are offered to recognizers from that hit view up to the
 * window. The dispatcher keeps state between events: the last keystroke taken from each typist,
 * which snapshot reports, and the preview a long press opened, which commitPreview and
 * dismissPreview close.
 */
#include "platform/ui/EventDispatcher.h"

#include <exception>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TaskGroup.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AlertControllerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PreviewActionsView.h"
#include "platform/ui/PreviewingContext.h"
#include "platform/ui/RunningAnimations.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarCustomizeView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// A screen's registrations and those of the screens it holds: a container's view holds views
// (a search's results, say) that its children registered for previewing.
std::vector<std::shared_ptr<PreviewingContext>> previewingContextsWithin(const ViewController& controller) {
    // The screen's own registrations come first, then each child's, depth first, in the order of
    // childViewControllers.
    auto contexts = controller.previewingContexts();
    for (const auto& child : controller.childViewControllers()) {
        auto inner = previewingContextsWithin(*child);
        contexts.insert(contexts.end(), inner.begin(), inner.end());
    }
    return contexts;
}

// The centre is in the view's own bounds coordinates; bounds at (0, 10) sized 100 by 40 give (50,
// 30).
Point centerOf(const View& view) {
    return Point{view.bounds().minX() + view.bounds().width() / 2,
                 view.bounds().minY() + view.bounds().height() / 2};
}

// The chain holds the start view first and then each superview up to the root; a null start gives
// an empty chain.
std::vector<std::shared_ptr<View>> chainFrom(const std::shared_ptr<View>& start) {
    std::vector<std::shared_ptr<View>> chain;
    for (auto view = start; view; view = view->superview()) {
        chain.push_back(view);
    }
    return chain;
}

// An enabled control, or a text input that can begin editing, takes a tap on it before the tap
// recognizers of the views around it: a background's recognizer never cancels it.
bool takesTapBeforeRecognizersAround(const View& view) {
    // A disabled control still wins the tap if it can become first responder.
    const auto* control = dynamic_cast<const Control*>(&view);
    return (control && control->isEnabled()) || view.canBecomeFirstResponder();
}

// A hit on a label inside a button reaches the button, and a hit on the button reaches a label
// inside it, so either direction counts as reaching the target.
bool isRelated(const View& a, const View& b) {
    return &a == &b || a.isDescendantOf(b) || b.isDescendantOf(a);
}

// The comparisons are strict, so rectangles that only share an edge do not overlap; a cell
// spanning y 0 to 44 is off screen when the table's bounds begin at y 44.
bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The table and row an event names (a table with section and row, or a cell); the row must be
// on screen.
std::shared_ptr<TableView> tableRow(const std::shared_ptr<View>& target, const Event& event, IndexPath& path,
                                    std::string& reason) {
    // A cell gives its own index path. A table needs event.row, and a missing section is 0, so
    // {"row":2} names IndexPath{0, 2}. In both cases the row counts only if the table has a cell
    // for it whose frame overlaps the table's visible bounds.
    if (!target) {
        return nullptr;
    }
    std::shared_ptr<TableView> table;
    if (auto cell = std::dynamic_pointer_cast<TableViewCell>(target)) {
        table = cell->tableView();
        auto found = table ? table->indexPathForCell(*cell) : std::nullopt;
        if (!found) {
            reason = "the cell shows no row";
            return nullptr;
        }
        path = *found;
    } else {
        table = std::dynamic_pointer_cast<TableView>(target);
        if (!table || !event.row) {
            reason = "the event needs a table with a row, or a cell";
            return nullptr;
        }
        path = IndexPath{event.section.value_or(0), *event.row};
    }
    auto cell = table->cellForRowAtIndexPath(path);
    if (!cell || !overlaps(cell->frame(), table->bounds())) {
        reason = "the row is not on screen";
        return nullptr;
    }
    return table;
}

// Applies a user's action to the row the event names; the refusal is the reason when the row
// does not take it.
bool actOnRow(const std::shared_ptr<View>& target, const Event& event, std::string& reason,
              const char* refusal, const std::function<bool(TableView&, const IndexPath&)>& action) {
    // When no table row is found, tableRow's reason stands; the refusal replaces it only when the
    // action itself declines.
    IndexPath path;
    auto table = tableRow(target, event, path, reason);
    if (!table) {
        return false;
    }
    if (!action(*table, path)) {
        reason = refusal;
        return false;
    }
    return true;
}

// Begins editing in a text input of type T and types the text; nullopt when the target is no T.
template <typename T>
std::optional<bool> typeInto(const std::shared_ptr<View>& target, const std::string& text,
                             const char* refusal, std::string& reason) {
    // There are three outcomes: nullopt when the target is another kind of view, so the caller can
    // try the next type; false when editing will not begin; true once the text is typed.
    auto input = std::dynamic_pointer_cast<T>(target);
    if (!input) {
        return std::nullopt;
    }
    if (!input->becomeFirstResponder()) {
        reason = refusal;
        return false;
    }
    input->typeText(text);
    return true;
}

template <typename T>
std::shared_ptr<T> as(const std::shared_ptr<View>& view, const char* expected, std::string& reason) {
    // The reason is set only for a view of the wrong type. A null view keeps the reason findTarget
    // already gave, and the caller sees null in both cases.
    auto typed = std::dynamic_pointer_cast<T>(view);
    if (view && !typed) {
        reason = std::string("the target is no ") + expected;
    }
    return typed;
}

// The page draws an animation later than the program runs it, or sooner: an event the person made
// once the page had drawn one out waits until the program's end of it is due and what fell due by
// then has run (the view taking touches again, say).
void awaitAnimationEnd(const Event& event) {
    // Events with no animation named go straight on; an animation with no known end leaves nothing
    // to wait for.
    if (!event.afterAnimation) {
        return;
    }
    if (const auto end = RunningAnimations::endOf(*event.afterAnimation)) {
        // The main loop runs until that moment, so timers and completions due by then have already
        // changed the state the event acts on.
        RunLoop::main().runUntil(*end);
    }
}

}  // namespace

// Each event type maps to a member function that takes the event and an out reason and says
// whether the action was taken; "switch" and "delete" map to differently named members.
EventDispatcher::EventDispatcher(std::shared_ptr<Window> window) : window_(std::move(window)) {
    handlers_ = {{"tap", &EventDispatcher::tap},
                 {"doubleTap", &EventDispatcher::doubleTap},
                 {"longPress", &EventDispatcher::longPress},
                 {"commitPreview", &EventDispatcher::commitPreview},
                 {"dismissPreview", &EventDispatcher::dismissPreview},
                 {"text", &EventDispatcher::text},
                 {"returnKey", &EventDispatcher::returnKey},
                 {"endEditing", &EventDispatcher::endEditing},
                 {"clear", &EventDispatcher::clear},
                 {"switch", &EventDispatcher::switchValue},
                 {"segment", &EventDispatcher::segment},
                 {"pickerRow", &EventDispatcher::pickerRow},
                 {"date", &EventDispatcher::date},
                 {"slider", &EventDispatcher::slider},
                 {"scroll", &EventDispatcher::scroll},
                 {"swipe", &EventDispatcher::swipe},
                 {"pan", &EventDispatcher::pan},
                 {"swipeRow", &EventDispatcher::swipeRow},
                 {"swipeButton", &EventDispatcher::swipeButton},
                 {"delete", &EventDispatcher::deleteRow},
                 {"insert", &EventDispatcher::insertRow},
                 {"move", &EventDispatcher::move},
                 {"tab", &EventDispatcher::tab},
                 {"back", &EventDispatcher::back},
                 {"alertAction", &EventDispatcher::alertAction},
                 {"barButton", &EventDispatcher::barButton}};
}

nlohmann::json EventDispatcher::snapshot() {
    // Layout comes first so that frames in the tree reflect what the last event changed.
    window_->layoutIfNeeded();
    auto tree = window_->snapshotTree();
    // The keystrokes object is added only once some keystroke has been taken, for example
    // {"pageA": 14} when that typist's last taken keystroke is 14.
    if (!keystrokesTaken_.empty()) {
        auto& keystrokes = tree["keystrokes"] = nlohmann::json::object();
        for (const auto& [typist, number] : keystrokesTaken_) {
            keystrokes[typist] = number;
        }
    }
    return tree;
}

EventResult EventDispatcher::apply(const Event& event) {
    assertMainThread();
    // The wait happens before layout and before the task group opens, so the handler sees the
    // state after the animation ended.
    awaitAnimationEnd(event);
    // The event is one action, from its layout to the tree it answers.
    TaskGroup::Scope action(std::make_shared<TaskGroup>(TaskGroup::current()));
    EventResult result;
    auto handler = handlers_.find(event.type);
    // An unknown type runs nothing but still gets a tree in its answer.
    if (handler == handlers_.end()) {
        result.reason = "unknown event type \"" + event.type + "\"";
    } else {
        const RunningAnimations::Answering answering;
        window_->layoutIfNeeded();
        // The answer waits for the work the event started, not for other work in flight, and
        // other work (another page's event, a timer) waits until after the answer.
        RunLoop::main().performAndAwaitItsWork(
            [&] {
                try {
                    // This calls the handler through its member pointer on this dispatcher. An
                    // exception becomes a refusal with its message, so the page still gets an
                    // answer and a tree.
                    result.accepted = (this->*handler->second)(event, result.reason);
                } catch (const std::exception& error) {
                    result.accepted = false;
                    result.reason = std::string("the event failed: ") + error.what();
                }
            },
            idleIterations);
    }
    // The tree is taken after the task group's scope and the run-loop pass, for accepted and
    // refused events alike.
    result.tree = snapshot();
    return result;
}

std::shared_ptr<View> EventDispatcher::findTarget(const Event& event, std::string& reason) {
    // Checks run in order and stop at the first failure, whose text is the reason: an id, the view
    // in this window, visible, taking touches, an enabled control, not under a modal layer, then
    // reachable.
    if (!event.id) {
        reason = "the event names no view";
        return nullptr;
    }
    auto view = ViewRegistry::find(*event.id);
    // A registered view that lies in another window is reported as absent from this tree.
    if (!view || view->window() != window_) {
        reason = "no view " + std::to_string(*event.id) + " in the tree";
        return nullptr;
    }
    if (view->isEffectivelyHidden()) {
        reason = "the view is hidden";
        return nullptr;
    }
    bool touch = event.type == "tap" || event.type == "doubleTap" || event.type == "longPress" ||
                 event.type == "swipe" || event.type == "pan";
    // For touches, the view's own interaction flag is left to the hit test in touchTarget, which
    // then lands on the view beneath it; for other events, the view itself must take touches as
    // well.
    for (auto current = touch ? view->superview() : view; current; current = current->superview()) {
        if (!current->isUserInteractionEnabled()) {
            reason = "the view takes no touches";
            return nullptr;
        }
    }
    // A disabled control refuses every event type, touches included.
    if (auto control = std::dynamic_pointer_cast<Control>(view); control && !control->isEnabled()) {
        reason = "the control is disabled";
        return nullptr;
    }
    if (window_->isCoveredByLayer(*view)) {
        reason = "the view is covered by a modal layer";
        return nullptr;
    }
    // A scroll report says where the page shows the content, which a view lying over it since
    // (search results over their list) does not change.
    std::shared_ptr<View> hit;
    // Touches are checked for reachability in touchTarget at their own point, and scrolls skip the
    // check as noted above. Every other event must reach the view's centre.
    if (!touch && event.type != "scroll" && !checkReachable(*view, centerOf(*view), hit, reason)) {
        return nullptr;
    }
    return view;
}

bool EventDispatcher::checkReachable(const View& target, Point location, std::shared_ptr<View>& hit,
                                     std::string& reason) {
    // Each clipping ancestor must contain the point in its own coordinates. A row scrolled above a
    // clipping table's visible part fails here before any hit test.
    for (auto ancestor = target.superview(); ancestor; ancestor = ancestor->superview()) {
        if (ancestor->clipsToBounds() &&
            !ancestor->pointInside(target.convertPointToView(location, ancestor.get()))) {
            reason = "the view is scrolled out of sight";
            return false;
        }
    }
    // hit is set even when the hit view turns out to be unrelated, but callers use it only on
    // success.
    hit = window_->hitTest(target.convertPointToView(location, window_.get()));
    if (!hit || !isRelated(*hit, target)) {
        reason = "another view covers the target";
        return false;
    }
    return true;
}

// The event's x and y are in the target's coordinates, and without both the touch falls at the
// centre. The result is the view the touch lands on, which may be the target, a view inside it or
// one of its ancestors, and location comes back in window coordinates.
std::shared_ptr<View> EventDispatcher::touchTarget(const Event& event, Point& location, std::string& reason) {
    auto target = findTarget(event, reason);
    if (!target) {
        return nullptr;
    }
    location = event.x && event.y ? Point{*event.x, *event.y} : centerOf(*target);
    std::shared_ptr<View> hit;
    if (!checkReachable(*target, location, hit, reason)) {
        return nullptr;
    }
    location = target->convertPointToView(location, window_.get());
    return hit;
}

bool EventDispatcher::deliverTap(const std::shared_ptr<View>& hit, Point windowPoint) {
    auto chain = chainFrom(hit);
    // When the hit view takes the tap itself, only its own recognizers are asked, and recognizers
    // on the views around it are passed over.
    const bool hitWins = takesTapBeforeRecognizersAround(*hit);
    for (auto& view : chain) {
        if (hitWins && view != hit) {
            break;
        }
        // The recognizer list is copied, so an action that adds or removes recognizers does not
        // disturb the loop.
        for (auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>(view->gestureRecognizers())) {
            if (recognizer->kind() != "tap") {
                continue;
            }
            Point local = view->convertPointFromView(windowPoint, window_.get());
            // A recognizer that fires but does not cancel touches lets the search continue, and
            // the tap can still reach handleTap below.
            if (recognizer->perform(local, {GestureRecognizerState::Ended}) &&
                recognizer->cancelsTouchesInView()) {
                return true;
            }
        }
    }
    // Views are asked to handle the tap from the hit view upward, and the first that takes it ends
    // the search.
    for (auto& view : chain) {
        if (view->handleTap(view->convertPointFromView(windowPoint, window_.get()))) {
            return true;
        }
    }
    // Once the touch has reached the target, the tap counts as accepted whether or not a view took
    // it.
    return true;
}

// The first double-tap recognizer from the touched view up to the window takes the double tap.
bool EventDispatcher::doubleTap(const Event& event, std::string& reason) {
    // Unlike a single tap, there is no fallback to handleTap: only a double-tap recognizer can
    // accept.
    Point windowPoint;
    auto hit = touchTarget(event, windowPoint, reason);
    if (!hit) {
        return false;
    }
    for (auto& view : chainFrom(hit)) {
        for (auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>(view->gestureRecognizers())) {
            if (recognizer->kind() == "doubleTap" &&
                recognizer->perform(view->convertPointFromView(windowPoint, window_.get()),
                                    {GestureRecognizerState::Ended})) {
                return true;
            }
        }
    }
    reason = "nothing takes a double tap there";
    return false;
}

// A synthetic tap by the view's id goes through every findTarget check, so a hidden or covered
// button refuses.
bool EventDispatcher::tapView(const std::shared_ptr<View>& view, std::string& reason) {
    return tap(Event::of("tap", view->id()), reason);
}

void EventDispatcher::noteKeystrokeTaken(const Event& event) {
    if (!event.keystroke) {
        return;
    }
    // Events without a keystroke number leave the record alone, and events without a typist share
    // one entry.
    const std::string typist = event.typist.value_or("");
    // The list keeps one entry per typist, most recent first. Re-inserting at the front moves the
    // typist there, and beyond typistsKept entries, the typist heard from longest ago drops off.
    std::erase_if(keystrokesTaken_, [&](const auto& taken) { return taken.first == typist; });
    keystrokesTaken_.insert(keystrokesTaken_.begin(), {typist, *event.keystroke});
    if (keystrokesTaken_.size() > typistsKept) {
        keystrokesTaken_.pop_back();
    }
}

bool EventDispatcher::tap(const Event& event, std::string& reason) {
    Point windowPoint;
    auto hit = touchTarget(event, windowPoint, reason);
    return hit && deliverTap(hit, windowPoint);
}

bool EventDispatcher::longPress(const Event& event, std::string& reason) {
    Point windowPoint;
    auto hit = touchTarget(event, windowPoint, reason);
    if (!hit) {
        return false;
    }
    // Long-press recognizers get Began then Ended, and the first that accepts ends the press. Only
    // after that are previewing registrations tried.
    auto chain = chainFrom(hit);
    for (auto& view : chain) {
        for (auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>(view->gestureRecognizers())) {
            Point local = view->convertPointFromView(windowPoint, window_.get());
            if (recognizer->kind() == "longPress" &&
                recognizer->perform(local, {GestureRecognizerState::Began, GestureRecognizerState::Ended})) {
                return true;
            }
        }
    }
    for (auto& view : chain) {
        auto controller = view->viewController();
        if (!controller) {
            continue;
        }
        for (auto& context : previewingContextsWithin(*controller)) {
            auto source = context->sourceView();
            auto delegate = context->delegate();
            // A registration counts only when its source view is the hit view or one of its
            // ancestors.
            if (!source || !delegate || std::find(chain.begin(), chain.end(), source) == chain.end()) {
                continue;
            }
            auto preview = delegate->previewingContextViewControllerForLocation(
                *context, source->convertPointFromView(windowPoint, window_.get()));
            // The first matching registration decides: if it offers no preview, the press is
            // refused without trying the others.
            if (!preview) {
                reason = "no preview at that point";
                return false;
            }
            // With commit, the preview goes straight to the delegate and is never shown.
            if (event.commit) {
                delegate->previewingContextCommitViewController(*context, preview);
                return true;
            }
            // The context is kept weakly and the preview strongly until commitPreview or
            // dismissPreview takes it, and a newer long press replaces both.
            previewContext_ = context;
            preview_ = preview;
            preview->setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
            preview->setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
            window_->topViewController()->presentViewController(preview, true);
            PreviewActionsView::attachTo(preview);
            return true;
        }
    }
    reason = "nothing reacts to a long press there";
    return false;
}

bool EventDispatcher::commitPreview(const Event&, std::string& reason) {
    auto context = previewContext_.lock();
    // Moving the preview out means a second commit or dismiss finds nothing, even when this one is
    // refused.
    auto preview = std::move(preview_);
    if (!context || !preview || !preview->presentingViewController()) {
        reason = "no preview is shown";
        return false;
    }
    PreviewActionsView::detachFrom(*preview);
    // The dismissal is not animated. The delegate is asked to commit only in its completion, and
    // the captures keep the context and preview alive until then.
    preview->dismissViewController(false, [context, preview] {
        if (auto delegate = context->delegate()) {
            delegate->previewingContextCommitViewController(*context, preview);
        }
    });
    return true;
}

bool EventDispatcher::dismissPreview(const Event&, std::string& reason) {
    auto preview = std::move(preview_);
    if (!preview || !preview->presentingViewController()) {
        reason = "no preview is shown";
        return false;
    }
    PreviewActionsView::detachFrom(*preview);
    preview->dismissViewController(true);
    return true;
}

bool EventDispatcher::text(const Event& event, std::string& reason) {
    // The keystroke is recorded before any check, so a refused keystroke is also reported as
    // taken.
    noteKeystrokeTaken(event);
    auto target = findTarget(event, reason);
    if (!target) {
        return false;
    }
    // A field that takes its value from its input view (a picker, say) refuses typing before
    // editing is attempted.
    if (auto field = std::dynamic_pointer_cast<TextField>(target); field && !field->takesTypedText()) {
        reason = "the field takes its value from its input view, not from typing";
        return false;
    }
    // A missing text types the empty text; the input kinds are tried in order: field, text view,
    // search bar.
    const std::string newText = event.text.value_or("");
    if (auto typed = typeInto<TextField>(target, newText, "the field does not begin editing", reason)) {
        return *typed;
    }
    if (auto typed = typeInto<TextView>(target, newText, "the text view does not begin editing", reason)) {
        return *typed;
    }
    if (auto typed = typeInto<SearchBar>(target, newText, "the search bar does not begin editing", reason)) {
        return *typed;
    }
    reason = "the target takes no text";
    return false;
}

bool EventDispatcher::returnKey(const Event& event, std::string& reason) {
    // With an id, the view goes through findTarget; without one, the current first responder is
    // used. Either way it must be editing.
    auto target = event.id ? findTarget(event, reason) : View::currentFirstResponder();
    if (!target || !target->isFirstResponder()) {
        reason = "no text input is editing";
        return false;
    }
    // A first responder of another kind is accepted with nothing pressed.
    if (auto field = std::dynamic_pointer_cast<TextField>(target)) {
        field->pressReturn();
    } else if (auto textView = std::dynamic_pointer_cast<TextView>(target)) {
        textView->pressReturn();
    } else if (auto searchBar = std::dynamic_pointer_cast<SearchBar>(target)) {
        searchBar->pressReturn();
    }
    return true;
}

bool EventDispatcher::endEditing(const Event&, std::string& reason) {
    auto responder = View::currentFirstResponder();
    if (!responder) {
        reason = "nothing is editing";
        return false;
    }
    // A refusal to resign comes back as false with no reason text.
    return responder->resignFirstResponder();
}

bool EventDispatcher::clear(const Event& event, std::string& reason) {
    auto field = as<TextField>(findTarget(event, reason), "text field", reason);
    if (!field) {
        return false;
    }
    field->clearButtonPressed();
    return true;
}

bool EventDispatcher::switchValue(const Event& event, std::string& reason) {
    auto control = as<Switch>(findTarget(event, reason), "switch", reason);
    if (!control) {
        return false;
    }
    // Without "on", the switch flips from its current state.
    control->userSetOn(event.on.value_or(!control->isOn()));
    return true;
}

bool EventDispatcher::segment(const Event& event, std::string& reason) {
    auto control = as<SegmentedControl>(findTarget(event, reason), "segmented control", reason);
    if (!control) {
        return false;
    }
    // A missing index is passed as -1.
    if (!control->userSelect(event.index.value_or(-1))) {
        reason = "no such segment, or it is disabled";
        return false;
    }
    return true;
}

bool EventDispatcher::pickerRow(const Event& event, std::string& reason) {
    auto target = findTarget(event, reason);
    // A missing row is passed as -1 and a missing component as 0. The date picker is tried before
    // the generic picker, so it gets its own refusal text.
    const long row = event.row.value_or(-1);
    const long component = event.component.value_or(0);
    if (auto datePicker = std::dynamic_pointer_cast<DatePicker>(target)) {
        if (!datePicker->userSelectRow(row, component)) {
            reason = "no such row, or the date picker is disabled";
            return false;
        }
        return true;
    }
    auto picker = as<PickerView>(target, "picker", reason);
    if (!picker) {
        return false;
    }
    if (!picker->userSelectRow(row, component)) {
        reason = "no such row";
        return false;
    }
    return true;
}

bool EventDispatcher::date(const Event& event, std::string& reason) {
    auto picker = as<DatePicker>(findTarget(event, reason), "date picker", reason);
    if (!picker) {
        return false;
    }
    // In count-down mode, a value sets the duration and this code sends ValueChanged itself. Every
    // other case needs a date.
    if (picker->datePickerMode() == DatePickerMode::CountDownTimer && event.value) {
        picker->setCountDownDuration(*event.value);
        picker->sendActions(ControlEvent::ValueChanged);
        return true;
    }
    if (!event.date) {
        reason = "the event needs a date";
        return false;
    }
    return picker->userSetDate(Date{*event.date});
}

bool EventDispatcher::slider(const Event& event, std::string& reason) {
    auto control = as<Slider>(findTarget(event, reason), "slider", reason);
    if (!control || !event.value) {
        // When there is no slider, the reason from findTarget or as stays.
        reason = control ? "the event needs a value" : reason;
        return false;
    }
    return control->userSetValue(*event.value);
}

bool EventDispatcher::scroll(const Event& event, std::string& reason) {
    auto view = as<ScrollView>(findTarget(event, reason), "scroll view", reason);
    if (!view) {
        return false;
    }
    // A missing coordinate keeps the current offset on that axis: {"y":300} scrolls to y 300 with
    // x unchanged.
    Point offset{event.x.value_or(view->contentOffset().x), event.y.value_or(view->contentOffset().y)};
    if (!view->userScroll(offset)) {
        reason = "scrolling is off";
        return false;
    }
    return true;
}

bool EventDispatcher::swipe(const Event& event, std::string& reason) {
    // Directions are bit flags, and a recognizer may hold several; it matches when it shares the
    // event's bit.
    static const std::map<std::string, unsigned> directions = {{"right", SwipeDirectionRight},
                                                               {"left", SwipeDirectionLeft},
                                                               {"up", SwipeDirectionUp},
                                                               {"down", SwipeDirectionDown}};
    // The direction is checked before the target, so a bad direction is refused even for a view
    // that cannot be reached.
    auto direction = directions.find(event.direction.value_or(""));
    if (direction == directions.end()) {
        reason = "a swipe needs a direction: left, right, up or down";
        return false;
    }
    Point windowPoint;
    auto hit = touchTarget(event, windowPoint, reason);
    if (!hit) {
        return false;
    }
    for (auto& view : chainFrom(hit)) {
        for (auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>(view->gestureRecognizers())) {
            auto swipeRecognizer = std::dynamic_pointer_cast<SwipeGestureRecognizer>(recognizer);
            Point local = view->convertPointFromView(windowPoint, window_.get());
            if (swipeRecognizer && (swipeRecognizer->direction & direction->second) &&
                swipeRecognizer->perform(local, {GestureRecognizerState::Ended})) {
                return true;
            }
        }
    }
    reason = "nothing reacts to that swipe";
    return false;
}

bool EventDispatcher::pan(const Event& event, std::string& reason) {
    Point windowPoint;
    auto target = findTarget(event, reason);
    if (!target) {
        return false;
    }
    std::shared_ptr<View> hit;
    // A pan always starts at the target's centre; the event's x and y are the translation, not a
    // location.
    if (!checkReachable(*target, centerOf(*target), hit, reason)) {
        return false;
    }
    windowPoint = target->convertPointToView(centerOf(*target), window_.get());
    Point translation{event.x.value_or(0), event.y.value_or(0)};
    for (auto& view : chainFrom(hit)) {
        for (auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>(view->gestureRecognizers())) {
            auto panRecognizer = std::dynamic_pointer_cast<PanGestureRecognizer>(recognizer);
            if (!panRecognizer) {
                continue;
            }
            // The translation is set on each pan recognizer that is asked, including one that then
            // declines.
            panRecognizer->setTranslation(translation);
            Point local = view->convertPointFromView(windowPoint, window_.get());
            if (panRecognizer->perform(local, {GestureRecognizerState::Began, GestureRecognizerState::Changed,
                                               GestureRecognizerState::Ended})) {
                return true;
            }
        }
    }
    reason = "nothing reacts to a pan there";
    return false;
}

bool EventDispatcher::swipeRow(const Event& event, std::string& reason) {
    return actOnRow(findTarget(event, reason), event, reason, "the row has no swipe buttons",
                    [](TableView& table, const IndexPath& path) { return table.userSwipeRow(path); });
}

bool EventDispatcher::swipeButton(const Event& event, std::string& reason) {
    return actOnRow(findTarget(event, reason), event, reason, "the row has no such swipe button",
                    [&event](TableView& table, const IndexPath& path) {
                        // A missing index picks the first swipe button.
                        return table.userTapSwipeButton(path, std::size_t(event.index.value_or(0)));
                    });
}

bool EventDispatcher::deleteRow(const Event& event, std::string& reason) {
    return actOnRow(findTarget(event, reason), event, reason, "the row cannot be deleted",
                    [](TableView& table, const IndexPath& path) {
                        return table.userCommitEditingStyle(path, TableViewCellEditingStyle::Delete);
                    });
}

bool EventDispatcher::insertRow(const Event& event, std::string& reason) {
    return actOnRow(findTarget(event, reason), event, reason, "the row offers no insert",
                    [](TableView& table, const IndexPath& path) {
                        return table.userCommitEditingStyle(path, TableViewCellEditingStyle::Insert);
                    });
}

bool EventDispatcher::move(const Event& event, std::string& reason) {
    auto target = findTarget(event, reason);
    if (!target) {
        return false;
    }
    // A tab customising sheet moves tabs by position through the tab bar controller that owns the
    // view it lies in, with row and toRow as the positions.
    if (auto sheet = std::dynamic_pointer_cast<TabBarCustomizeView>(target)) {
        auto owner = sheet->superview()
                         ? std::dynamic_pointer_cast<TabBarController>(sheet->superview()->viewController())
                         : nullptr;
        if (!owner || !event.row || !event.toRow ||
            !owner->moveCustomizedTab(std::size_t(*event.row), std::size_t(*event.toRow))) {
            reason = "those tabs cannot be moved";
            return false;
        }
        return true;
    }
    IndexPath from;
    auto table = tableRow(target, event, from, reason);
    if (!table || !event.toRow) {
        reason = table ? "the event needs toRow" : reason;
        return false;
    }
    // A missing toSection keeps the row in its own section.
    if (!table->userMoveRow(from, IndexPath{event.toSection.value_or(from.section), *event.toRow})) {
        reason = "the row cannot be moved";
        return false;
    }
    return true;
}

std::shared_ptr<View> EventDispatcher::topmostOfType(const std::string& type,
                                                     const std::function<bool(View&)>& accept) const {
    std::shared_ptr<View> found;
    // The search is depth first with children in subviews order. Each later match replaces the
    // earlier one, so the last match visited wins, and a hidden view's whole subtree is skipped.
    std::function<void(const std::shared_ptr<View>&)> visit = [&](const std::shared_ptr<View>& view) {
        if (view->isHidden()) {
            return;
        }
        if (view->typeName() == type && !view->isEffectivelyHidden() && !window_->isCoveredByLayer(*view) &&
            (!accept || accept(*view))) {
            found = view;
        }
        for (auto& child : view->subviews()) {
            visit(child);
        }
    };
    visit(window_);
    return found;
}

bool EventDispatcher::tab(const Event& event, std::string& reason) {
    // Without an id, the topmost shown tab bar is used. The cast relies on the type name having
    // matched.
    auto bar = event.id ? as<TabBar>(findTarget(event, reason), "tab bar", reason)
                        : std::static_pointer_cast<TabBar>(topmostOfType("TabBar"));
    if (!bar) {
        // An earlier reason from findTarget or as is kept; the generic text is used only when
        // nothing set one.
        reason = reason.empty() ? "no tab bar is shown" : reason;
        return false;
    }
    // A missing index is passed as -1, converted to size_t.
    auto button = bar->buttonForItem(std::size_t(event.index.value_or(-1)));
    if (!button) {
        reason = "no such tab";
        return false;
    }
    return tapView(button, reason);
}

bool EventDispatcher::back(const Event& event, std::string& reason) {
    auto bar = event.id
                   ? as<NavigationBar>(findTarget(event, reason), "navigation bar", reason)
                   : std::static_pointer_cast<NavigationBar>(topmostOfType("NavigationBar", [](View& view) {
                         // Without an id, only bars that currently hold their back button as a
                         // subview are candidates.
                         auto& bar = static_cast<NavigationBar&>(view);
                         return bar.backButton()->superview().get() == &bar;
                     }));
    if (!bar) {
        reason = reason.empty() ? "no navigation bar is shown" : reason;
        return false;
    }
    auto button = bar->backButton();
    // This check also covers a bar named by id, whose back button may not be shown.
    if (button->superview() != bar) {
        reason = "the navigation bar shows no back button";
        return false;
    }
    return tapView(button, reason);
}

bool EventDispatcher::alertAction(const Event& event, std::string& reason) {
    std::shared_ptr<AlertController> alert;
    if (event.id) {
        auto target = as<AlertControllerView>(findTarget(event, reason), "alert", reason);
        // The alert view's controller must itself be an alert controller. Without an id, the
        // window's top view controller must be one.
        alert = target ? std::dynamic_pointer_cast<AlertController>(target->viewController()) : nullptr;
    } else {
        alert = std::dynamic_pointer_cast<AlertController>(window_->topViewController());
    }
    if (!alert) {
        reason = reason.empty() ? "no alert is shown" : reason;
        return false;
    }
    if (!alert->userTapAction(std::size_t(event.index.value_or(-1)))) {
        reason = "no such action, or it is disabled";
        return false;
    }
    return true;
}

bool EventDispatcher::barButton(const Event& event, std::string& reason) {
    // A bar button is tapped like any other view, with the same reachability and tap rules.
    return tap(event, reason);
}

}  // namespace platform
