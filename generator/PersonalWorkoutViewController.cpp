/*
 * Runs the personal-workout questionnaire as a grouped table of six rows, one per question, with
 * the same header and footer text in each section. Selecting a row records it in selectedRow and
 * opens a picker panel of that question's replies. The panel is shown in a popover on tablets and
 * inside the navigation view otherwise. The picker's row count and labels are read from
 * selectedRow, so it must be set before showPicker. Done writes the picked row under the
 * question's defaults key and closes the panel, and the table then reloads so the row's detail
 * shows the new answer. Save checks all answers and consults the delegate before dismissing, while
 * Cancel dismisses and clears the answers afterwards.
 */
#include "generator/PersonalWorkoutViewController.h"

#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/PKHPickerContainerView.h"
#include "core/SettingsChange.h"
#include "generator/PersonalWorkoutQuestions.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr const char* kCellIdentifier = "Cell";
constexpr double kRowHeight = 70;
constexpr double kSectionInset = 10;
constexpr double kSectionMinimumHeight = 44;
// On tablets the section label width comes from this fixed width instead of the view bounds.
constexpr double kTabletTableWidth = 1024;
constexpr double kInfoButtonSize = 20;
constexpr double kPickerRowWidth = 300;
constexpr double kPickerRowHeight = 44;
constexpr platform::Size kPopoverSize{320, 260};
// The popover's anchor point sits this many points above the screen centre.
constexpr double kPopoverRaise = 90;

using Questions = PersonalWorkoutQuestions;

std::string catalogueText(const std::string& key) {
    return platform::LocalizedCatalogue(key);
}

platform::Color detailColor() {
    return platform::Color::rgb(0.937, 0.353, 0.157);
}

}  // namespace

PersonalWorkoutViewController::PersonalWorkoutViewController(platform::TableViewStyle)
    : platform::TableViewController(platform::TableViewStyle::Grouped) {}

bool PersonalWorkoutViewController::isTablet() const {
    return platform::Device::current().isTablet();
}

unsigned PersonalWorkoutViewController::supportedInterfaceOrientations() const {
    // Tablets get landscape only and phones portrait only; shouldAutorotate returning false keeps
    // that fixed.
    return isTablet() ? platform::InterfaceOrientationMaskLandscape : platform::InterfaceOrientationMaskPortrait;
}

void PersonalWorkoutViewController::viewDidLoad() {
    setTitle(catalogueText("Generator"));
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    // The bar buttons capture a weak reference, so a tap that arrives after the controller is gone
    // does nothing.
    std::weak_ptr<PersonalWorkoutViewController> weak = sharedAs<PersonalWorkoutViewController>();
    navigationItem()->setLeftBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak] {
            if (auto self = weak.lock()) {
                self->cancel();
            }
        }));
    navigationItem()->setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Save, [weak] {
            if (auto self = weak.lock()) {
                self->done();
            }
        }));
    // Starts at question 0 so the picker data source always refers to a valid question, even
    // before any row is tapped.
    selectedRow = 0;
}

// MARK: Table

long PersonalWorkoutViewController::numberOfRowsInSection(platform::TableView&, long) {
    return Questions::kQuestionCount;
}

std::optional<double> PersonalWorkoutViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                             const platform::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<platform::TableViewCell> PersonalWorkoutViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    // Reuses a cell kept under "Cell" when the table has one; otherwise it makes a subtitle cell
    // so that detailTextLabel exists.
    auto cell = tableView.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, kCellIdentifier);
    }
    // The row index is the question index; a row past 5 would throw from definitions().at.
    const auto question = static_cast<std::size_t>(indexPath.row);
    const auto& definition = Questions::definition(question);
    const auto& defaults = KVDefaults::standard();

    auto label = cell->textLabel();
    label->setText(catalogueText(definition.questionKey));
    label->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(18, false)));
    label->setTextColor(KVStyle::cellTextColor());
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::TruncatingTail);
    auto detail = cell->detailTextLabel();
    // An unanswered question gets an empty detail. The key is checked first because integerForKey
    // alone would give 0 and show the first reply.
    detail->setText(defaults.objectForKey(definition.key)
                        ? Questions::replyText(question, defaults.integerForKey(definition.key))
                        : "");
    detail->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(16, false)));
    detail->setTextColor(detailColor());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
    cell->setBackgroundColor(platform::Color::clear());

    // Cells are reused, so the accessory is reset to nullptr for questions without info text; a
    // recycled cell could otherwise keep another row's info button.
    if (definition.infoKey) {
        auto info = platform::Button::create(platform::ButtonType::InfoDark,
                                             platform::Rect::make(0, 0, kInfoButtonSize, kInfoButtonSize));
        std::weak_ptr<PersonalWorkoutViewController> weak = sharedAs<PersonalWorkoutViewController>();
        // The row is captured by value so the button reports the question it was made for. For
        // example, the button on row 1 shows the age info text.
        const long row = indexPath.row;
        info->addAction(platform::ControlEvent::TouchUpInside, [weak, row] {
            if (auto self = weak.lock()) {
                self->onCustomAccessoryTapped(row);
            }
        });
        cell->setAccessoryView(info);
    } else {
        cell->setAccessoryView(nullptr);
    }
    return cell;
}

std::shared_ptr<platform::Label> PersonalWorkoutViewController::sectionLabel(const std::string& text) {
    // On tablets the label spans 1024 minus two 10-point insets, which is 1004 points; on phones
    // it spans the view width minus 20.
    const double width = (isTablet() ? kTabletTableWidth : view()->bounds().width()) - 2 * kSectionInset;
    auto label = platform::Label::create(platform::Rect::make(kSectionInset, kSectionInset, width, 0));
    label->setText(text);
    label->setFont(KVStyle::regularFontWithSize(16, false));
    label->setTextColor(platform::Color::lightGray());
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(platform::Color::clear());
    // The fit is measured against a 10000-point height so that multi-line text is not cut, and the
    // result is never below 44. For example, a fitted height of 30 becomes 44.
    const double height = std::max(kSectionMinimumHeight, label->sizeThatFits({width, 10000}).height);
    label->setFrame(platform::Rect::make(kSectionInset, kSectionInset, width, height));
    return label;
}

// Builds a throwaway label with the same text, so the height given to the table matches the view
// sectionView makes. That height is the label height plus 10 above and 10 below, for example 44 +
// 20 = 64.
double PersonalWorkoutViewController::sectionHeight(const std::string& text) {
    return sectionLabel(text)->frame().height() + 2 * kSectionInset;
}

std::shared_ptr<platform::View> PersonalWorkoutViewController::sectionView(const std::string& text) {
    auto label = sectionLabel(text);
    auto container = platform::View::create(
        platform::Rect::make(0, 0, view()->bounds().width(), label->frame().height() + 2 * kSectionInset));
    container->setBackgroundColor(platform::Color::clear());
    container->addSubview(label);
    return container;
}

std::shared_ptr<platform::View> PersonalWorkoutViewController::viewForHeaderInSection(platform::TableView&,
                                                                                     long) {
    return sectionView(catalogueText("PWQuestionsNotAnswered"));
}

std::shared_ptr<platform::View> PersonalWorkoutViewController::viewForFooterInSection(platform::TableView&,
                                                                                     long) {
    return sectionView(catalogueText("PWFooterWarning"));
}

std::optional<double> PersonalWorkoutViewController::heightForHeaderInSection(platform::TableView&, long) {
    return sectionHeight(catalogueText("PWQuestionsNotAnswered"));
}

std::optional<double> PersonalWorkoutViewController::heightForFooterInSection(platform::TableView&, long) {
    return sectionHeight(catalogueText("PWFooterWarning"));
}

void PersonalWorkoutViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                            const platform::IndexPath& indexPath) {
    // selectedRow must be set before showPicker, because the picker's data source reads it.
    selectedRow = indexPath.row;
    tableView.deselectRowAtIndexPath(indexPath, true);
    showPicker();
}

void PersonalWorkoutViewController::onCustomAccessoryTapped(long row) {
    const auto& definition = Questions::definition(static_cast<std::size_t>(row));
    if (definition.infoKey) {
        showAlert(std::nullopt, catalogueText(*definition.infoKey));
    }
}

void PersonalWorkoutViewController::showAlert(std::optional<std::string> title, const std::string& message) {
    auto alert = platform::AlertController::create(std::move(title), message, platform::AlertControllerStyle::Alert);
    alert->addAction(
        platform::AlertAction::create(platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Default));
    presentViewController(alert, true);
}

// MARK: Picker

void PersonalWorkoutViewController::showPicker() {
    // While a picker is open, further open requests do nothing.
    if (PickerView) {
        return;
    }
    std::shared_ptr<platform::View> host;
    if (isTablet()) {
        // On tablets a new plain controller hosts the picker. It is presented as an arrowless 320
        // by 260 popover, anchored at a 1-point rect 90 points above the screen centre.
        popoverController = std::make_shared<platform::ViewController>();
        host = popoverController->view();
        host->setFrame(platform::Rect::make(0, 0, kPopoverSize.width, kPopoverSize.height));
        popoverController->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        popoverController->setPreferredContentSize(kPopoverSize);
        auto popover = popoverController->popoverPresentationController();
        const auto screen = platform::Device::current().screenSize;
        popover->setSourceView(view());
        popover->setSourceRect(platform::Rect::make(screen.width / 2, screen.height / 2 - kPopoverRaise, 1, 1));
        popover->setPermittedArrowDirections(platform::PopoverArrowDirectionNone);
    } else {
        auto navigation = navigationController();
        // On phones the panel goes into the navigation controller's view when there is one, else
        // into this controller's view.
        host = navigation ? navigation->view() : view();
    }
    PickerView = PKHPickerContainerView::initWithinView(host, false);
    // This controller serves as the picker's data source and delegate, so the picker's rows follow
    // selectedRow.
    PickerView->pickerView->setDataSource(sharedAs<platform::PickerViewDataSource>());
    PickerView->pickerView->setDelegate(sharedAs<platform::PickerViewDelegate>());
    PickerView->setBackgroundColor(platform::Color::white(1));
    std::weak_ptr<PersonalWorkoutViewController> weak = sharedAs<PersonalWorkoutViewController>();
    // Makes an 8-point fixed gap, placed at both toolbar ends to inset Cancel and Done; a flexible
    // space between them pushes them apart.
    auto space = [] {
        auto item = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::FixedSpace);
        item->setWidth(8);
        return item;
    };
    PickerView->setToolbarItems(
        {space(),
         platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel,
                                                 [weak] {
                                                     if (auto self = weak.lock()) {
                                                         self->cancelButtonPressed();
                                                     }
                                                 }),
         platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::FlexibleSpace),
         platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done,
                                                 [weak] {
                                                     if (auto self = weak.lock()) {
                                                         self->doneButtonPressed();
                                                     }
                                                 }),
         space()});
    host->addSubview(PickerView);
    PickerView->showPickerContainerView();
    // The popover is presented only after the panel is built and added to its view, so it appears
    // with the picker in place.
    if (popoverController) {
        presentViewController(popoverController, true);
    }
}

long PersonalWorkoutViewController::numberOfRowsInComponent(platform::PickerView&, long) {
    // The row count is the number of replies of the question being picked, for example 6 for age
    // and 2 for gender.
    return static_cast<long>(Questions::definition(static_cast<std::size_t>(selectedRow)).replies.size());
}

std::shared_ptr<platform::View> PersonalWorkoutViewController::viewForRow(
    platform::PickerView&, long row, long, std::shared_ptr<platform::View> reusingView) {
    // A reused view is taken only when it is a Label; otherwise a 300 by 44 label is made.
    auto label = std::dynamic_pointer_cast<platform::Label>(reusingView);
    if (!label) {
        label = platform::Label::create(platform::Rect::make(0, 0, kPickerRowWidth, kPickerRowHeight));
    }
    // The row text comes from replyText, so ages appear as written and the other replies through
    // the catalogue.
    label->setText(Questions::replyText(static_cast<std::size_t>(selectedRow), row));
    label->setTextAlignment(platform::TextAlignment::Center);
    label->setTextColor(KVStyle::pickerViewTextColor());
    label->setFont(KVStyle::regularFontWithSize(22, true));
    label->setBackgroundColor(platform::Color::clear());
    return label;
}

void PersonalWorkoutViewController::doneButtonPressed() {
    if (!PickerView) {
        return;
    }
    // closePicker runs only when SettingsChange::save returns true.
    if (SettingsChange::save(KVDefaults::standard(),
                             Questions::definition(static_cast<std::size_t>(selectedRow)).key,
                             PickerView->pickerView->selectedRowInComponent(0))) {
        closePicker();
    }
}

void PersonalWorkoutViewController::cancelButtonPressed() {
    closePicker();
}

void PersonalWorkoutViewController::closePicker() {
    // A popover's dismissal takes the picker with it, while on phones the panel hides itself. Both
    // references are then dropped so showPicker can open again, and the table reloads to show the
    // new answer.
    if (popoverController) {
        popoverController->dismissViewController(true);
        popoverController.reset();
    } else if (PickerView) {
        PickerView->hidePickerContainerView();
    }
    PickerView.reset();
    tableView()->reloadData();
}

// MARK: Save and Cancel

void PersonalWorkoutViewController::done() {
    // Save stops with an error alert while any answer key is missing.
    if (!Questions::allAnswered(KVDefaults::standard())) {
        showAlert(platform::LocalizedUI("Error", "Error"), catalogueText("PWQuestionsNotAnswered"));
        return;
    }
    // Without a delegate, Save simply closes. With one, the delegate is told first and can keep
    // the questionnaire open by returning false.
    if (auto delegate = delegate_.lock()) {
        delegate->willSaveInPersonalWorkoutViewController(*this);
        if (!delegate->shouldSaveInPersonalWorkoutViewController(*this)) {
            return;
        }
    }
    auto closing = navigationController();
    // The dismissal is sent to the navigation controller when this controller sits in one, else to
    // this controller.
    auto& presenter = closing ? static_cast<platform::ViewController&>(*closing) : *this;
    presenter.dismissViewController(true);
}

void PersonalWorkoutViewController::cancel() {
    auto closing = navigationController();
    auto& presenter = closing ? static_cast<platform::ViewController&>(*closing) : *this;
    // The answers are removed in the completion, only after the dismissal has run.
    presenter.dismissViewController(true, [] { Questions::clearAnswers(KVDefaults::standard()); });
}
