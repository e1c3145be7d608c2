/*
 * Lays out a logged-set cell: two stacked labels on the left for the set and note, two
 * right-aligned labels on the right for time and calories, and a thin strip at the left edge for
 * supersets. create runs configure after construction, and layoutSubviews relies on the subviews
 * configure makes, so cells come from create rather than the bare constructor.
 */
#include "logging/AddLogTableViewCell.h"

#include "platform/ui/Label.h"

namespace {

constexpr double kInset = 15;
constexpr double kSideWidth = 90;
constexpr double kStripWidth = 4;

}  // namespace

AddLogTableViewCell::AddLogTableViewCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

std::shared_ptr<AddLogTableViewCell> AddLogTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<AddLogTableViewCell>(reuseIdentifier);
    cell->configure();
    return cell;
}

void AddLogTableViewCell::configure() {
    labelSets = platform::Label::create();
    labelNotes = platform::Label::create();
    labelTime = platform::Label::create();
    labelTime->setTextAlignment(platform::TextAlignment::Right);
    labelCalories = platform::Label::create();
    labelCalories->setTextAlignment(platform::TextAlignment::Right);
    // The strip starts clear, so it stays invisible until its colour is set.
    supersetView = platform::View::create();
    supersetView->setBackgroundColor(platform::Color::clear());
    for (const auto& view : std::vector<std::shared_ptr<platform::View>>{supersetView, labelSets, labelNotes,
                                                                         labelTime, labelCalories}) {
        contentView()->addSubview(view);
    }
}

void AddLogTableViewCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    const double half = bounds.height() / 2;
    // For a 320-point wide cell the text column is 320 − 30 − 90 = 200; very narrow cells clamp it
    // at 0.
    const double textWidth = std::max(0.0, bounds.width() - 2 * kInset - kSideWidth);
    supersetView->setFrame(platform::Rect::make(0, 0, kStripWidth, bounds.height()));
    labelSets->setFrame(platform::Rect::make(kInset, 2, textWidth, half));
    // The lower row starts at half the height and is 2 points shorter, matching the 2-point top
    // offset of the upper row.
    labelNotes->setFrame(platform::Rect::make(kInset, half, textWidth, half - 2));
    labelTime->setFrame(platform::Rect::make(bounds.width() - kInset - kSideWidth, 2, kSideWidth, half));
    labelCalories->setFrame(
        platform::Rect::make(bounds.width() - kInset - kSideWidth, half, kSideWidth, half - 2));
}
