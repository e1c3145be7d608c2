/*
 * Form sheet that adds one body value to TRACKER under the column databaseRow. A GMT date picker
 * and a two-wheel picker (whole numbers 0 to 500 and one decimal digit) fill the two fields. save
 * writes the row through the tracker connection. Only after a successful write does it remember
 * the wheel rows and unit in the keychain, store the last weight, post the new-data notification,
 * save a health sample, dismiss the sheet and run the callbacks. The opening wheel rows come from
 * the keychain and are converted when the unit has changed since they were saved.
 */
#include "body/WeightTrackerAddEntryViewController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "body/BodyHealthImport.h"
#include "body/BodyTracker.h"
#include "core/CQScale.h"
#include "core/CustomTextField.h"
#include "core/KVConnectivityService.h"
#include "core/KVConstants.h"
#include "core/KVDefaults.h"
#include "core/KVStatusMessage.h"
#include "core/KVStyle.h"
#include "core/KVTrackerRow.h"
#include "core/VXConvertUnitUtility.h"
#include "core/WriteFailure.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/components/StatusBarMessage.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/Device.h"
#include "platform/services/HealthMetadataKeys.h"
#include "platform/services/HealthQuantitySample.h"
#include "platform/services/HealthStore.h"
#include "platform/services/Keychain.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PickerView.h"

namespace {

// Whole-number rows 0 through 500.
constexpr long kWholeRows = 501;
// One decimal digit, so picked values change in steps of 0.1.
constexpr long kDecimalRows = 10;
constexpr double kWheelWidth = 80;
constexpr double kPickerHeight = 216;
constexpr double kKeychainMessageSeconds = 3;
// The keychain key of the unit of a column's remembered rows: the column followed by this.
constexpr const char* kRememberedUnitSuffix = "Unit";

// The keychain is keyed by the bundle ID, so every call reaches the same stored rows.
platform::Keychain wheelKeychain() {
    return platform::Keychain(KVConstants::sharedInstance().bundleID());
}

// The button holds only a weak reference, so it does not keep the form alive; a press after the
// form is gone does nothing.
std::shared_ptr<platform::BarButtonItem> barItem(platform::BarButtonSystemItem systemItem,
                                                 std::weak_ptr<WeightTrackerAddEntryViewController> form,
                                                 void (WeightTrackerAddEntryViewController::*action)()) {
    return platform::BarButtonItem::withSystemItem(systemItem, [form, action] {
        if (auto self = form.lock()) {
            (self.get()->*action)();
        }
    });
}

}  // namespace

WeightTrackerAddEntryViewController::WeightTrackerAddEntryViewController() = default;
WeightTrackerAddEntryViewController::~WeightTrackerAddEntryViewController() = default;

void WeightTrackerAddEntryViewController::presentFormSheet(
    const std::shared_ptr<WeightTrackerAddEntryViewController>& form,
    const std::shared_ptr<platform::ViewController>& presenting, std::function<void()> shown) {
    // Changes the shared background appearance before every presentation.
    auto& background = platform::FormSheetPresenter::backgroundAppearance();
    background.color = platform::Color::white(0, 0.7);
    background.blurEffect = false;
    background.blurRadius = 5;
    const double factor = CQScale::factor();
    // The sheet size is scaled by CQScale. The form is wrapped in a navigation controller so that
    // its Cancel and Save items appear.
    auto sheet = platform::FormSheetPresenter::create({kSheetWidth * factor, kSheetHeight * factor},
                                                      platform::NavigationController::create(form));
    sheet->setShadowRadius(2);
    // Tapping the background does not close the sheet; only Cancel or Save do.
    sheet->setShouldDismissOnBackgroundViewTap(false);
    sheet->setShouldCenterVertically(true);
    sheet->presentFromViewController(presenting, true, std::move(shown));
}

void WeightTrackerAddEntryViewController::viewDidLoad() {
    std::weak_ptr<WeightTrackerAddEntryViewController> weak = sharedAs<WeightTrackerAddEntryViewController>();
    view()->setBackgroundColor(KVStyle::backgroundColor());
    navigationItem()->setLeftBarButtonItem(
        barItem(platform::BarButtonSystemItem::Cancel, weak, &WeightTrackerAddEntryViewController::cancel));
    navigationItem()->setRightBarButtonItem(
        barItem(platform::BarButtonSystemItem::Save, weak, &WeightTrackerAddEntryViewController::save));

    // dateForHealthKit is the current moment. weightTrackerDate is derived from it through
    // KVStyle's offset, and it is what the GMT picker and the date text show.
    dateForHealthKit = platform::Clock::now();
    weightTrackerDate = KVStyle::dateWithOffsetFromDate(dateForHealthKit);
    // Each decimal row starts with the locale's separator, so in a comma locale row 5 reads ",5".
    const std::string separator = platform::Locale::current().decimalSeparator;
    for (long row = 0; row < kWholeRows; ++row) {
        weightArray.push_back(std::to_string(row));
    }
    for (long digit = 0; digit < kDecimalRows; ++digit) {
        weightArray2.push_back(separator + std::to_string(digit));
    }

    const double factor = CQScale::factor();
    dateButton =
        CustomTextField::create(platform::Rect::make(20 * factor, 8 * factor, 260 * factor, 40 * factor));
    weightButton =
        CustomTextField::create(platform::Rect::make(20 * factor, 56 * factor, 260 * factor, 40 * factor));
    dateButton->setAccessibilityIdentifier("entryDate");
    weightButton->setAccessibilityIdentifier("entryValue");

    datePicker = platform::DatePicker::create(platform::Rect::make(0, 0, 320, kPickerHeight));
    datePicker->setDatePickerMode(platform::DatePickerMode::Date);
    // The picker works in GMT so that it shows the same day fields as dateText.
    datePicker->setTimeZone(platform::TimeZone::gmt());
    datePicker->setDate(weightTrackerDate);
    datePicker->setBackgroundColor(KVStyle::pickerViewBackgroundColor());
    datePicker->setTextColor(KVStyle::pickerViewTextColor());
    datePicker->addAction(platform::ControlEvent::ValueChanged, [weak] {
        if (auto self = weak.lock()) {
            self->changeDateInDateButton();
        }
    });
    addPickerDecoration(*datePicker);
    dateButton->setInputView(datePicker);

    weightPicker =
        platform::PickerView::create(platform::Rect::make(0, 0, KVStyle::scaleValue(320), kPickerHeight));
    weightPicker->setBackgroundColor(KVStyle::pickerViewBackgroundColor());
    weightPicker->setDataSource(sharedAs<platform::PickerViewDataSource>());
    weightPicker->setDelegate(sharedAs<platform::PickerViewDelegate>());
    // The rows are selected before showValue reads them back at the end of viewDidLoad.
    const auto [wholeRow, decimalRow] = openingRows();
    weightPicker->selectRow(wholeRow, 0, true);
    weightPicker->selectRow(decimalRow, 1, true);
    addPickerDecoration(*weightPicker);
    weightButton->setInputView(weightPicker);

    for (const auto& field : {dateButton, weightButton}) {
        styleField(*field);
        view()->addSubview(field);
    }
    dateButton->setText(dateText());
    showValue();
}

void WeightTrackerAddEntryViewController::styleField(CustomTextField& field) {
    field.setFont(KVStyle::regularFontWithSize(18, true));
    field.showCaret = false;
    field.setBackgroundColor(KVStyle::textFieldBackgroundColor());
    field.setTextColor(KVStyle::textFieldColorForAddLog());
}

void WeightTrackerAddEntryViewController::addPickerDecoration(platform::View& picker) {
    auto line = platform::View::create(platform::Rect::make(0, 0, KVStyle::scaleValue(320), 1));
    line->setBackgroundColor(KVStyle::pickerViewLineColor());
    auto band = platform::View::create(platform::Rect::make(0, 90, KVStyle::scaleValue(320), 35));
    band->setBackgroundColor(KVStyle::pickerViewSelectViewColor());
    band->setUserInteractionEnabled(false);
    // The picker stands as wide as the screen in place of the keyboard (a tablet's too).
    for (const auto& decoration : {line, band}) {
        decoration->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
        picker.addSubview(decoration);
    }
}

void WeightTrackerAddEntryViewController::viewDidAppear(bool) {
    healthStore = BodyHealthImport::askForBodyAccess();
}

unsigned WeightTrackerAddEntryViewController::supportedInterfaceOrientations() const {
    return platform::Device::current().isTablet() ? platform::InterfaceOrientationMaskLandscape
                                                  : platform::InterfaceOrientationMaskPortrait;
}

// The key is the column name followed by the wheel number, for example "weight0". Text that is
// missing, cannot be parsed or is out of range gives row 0.
long WeightTrackerAddEntryViewController::rememberedRow(long component) const {
    const auto text = wheelKeychain().stringForKey(databaseRow + std::to_string(component));
    long row = 0;
    if (text) {
        std::from_chars(text->data(), text->data() + text->size(), row);
    }
    const long rows = component == 0 ? kWholeRows : kDecimalRows;
    return row >= 0 && row < rows ? row : 0;
}

// When the unit has changed, the remembered value is converted and split back into rows. Example:
// 72 and 5 saved in kilograms and now shown in pounds gives 72.5 kg, about 159.835 lb;
// lround(1598.35) is 1598 tenths, so rows 159 and 8. The result is clamped to 0 through 5009
// tenths.
std::pair<long, long> WeightTrackerAddEntryViewController::openingRows() const {
    const std::pair<long, long> remembered{rememberedRow(0), rememberedRow(1)};
    const auto rememberedUnit = wheelKeychain().stringForKey(databaseRow + kRememberedUnitSuffix);
    const auto unit = shownUnit();
    // No conversion happens when either unit is unknown or when both are the same.
    if (!rememberedUnit || !unit || *rememberedUnit == *unit) {
        return remembered;
    }
    const auto converted = BodyTracker::valueInUnit(
        databaseRow, std::to_string(remembered.first) + "." + std::to_string(remembered.second),
        *rememberedUnit, *unit);
    if (!converted) {
        return remembered;
    }
    const long tenths = std::clamp(std::lround(BodyTracker::decimalValue(*converted) * kDecimalRows), 0L,
                                   kWholeRows * kDecimalRows - 1);
    return {tenths / kDecimalRows, tenths % kDecimalRows};
}

// All three writes are attempted even if one of them fails. A column without a unit key counts its
// unit as remembered.
bool WeightTrackerAddEntryViewController::rememberRows(long wholeRow, long decimalRow) const {
    const bool wholeRemembered = rememberRow(0, wholeRow);
    const bool decimalRemembered = rememberRow(1, decimalRow);
    const bool unitRemembered =
        !BodyTracker::unitKey(databaseRow) ||
        wheelKeychain().setString(shownUnit().value_or(""), databaseRow + kRememberedUnitSuffix);
    return wholeRemembered && decimalRemembered && unitRemembered;
}

bool WeightTrackerAddEntryViewController::rememberRow(long component, long row) const {
    return wheelKeychain().setString(std::to_string(row), databaseRow + std::to_string(component));
}

std::optional<std::string> WeightTrackerAddEntryViewController::shownUnit() const {
    const auto key = BodyTracker::unitKey(databaseRow);
    return key ? KVDefaults::group().stringForKey(*key) : std::nullopt;
}

// A wheel with no selection reports a negative row, which becomes 0.
std::pair<long, long> WeightTrackerAddEntryViewController::selectedRows() const {
    return {std::max(0L, weightPicker->selectedRowInComponent(0)),
            std::max(0L, weightPicker->selectedRowInComponent(1))};
}

std::string WeightTrackerAddEntryViewController::valueText(long wholeRow, long decimalRow) const {
    // at() throws for a row outside the lists.
    return weightArray.at(static_cast<std::size_t>(wholeRow)) +
           weightArray2.at(static_cast<std::size_t>(decimalRow));
}

std::string WeightTrackerAddEntryViewController::dateText() const {
    const auto gmt = platform::TimeZone::gmt();
    // The weekday and the medium date are both written in GMT, matching the picker.
    const std::string weekday = platform::DateFormatter("E", gmt).stringFromDate(weightTrackerDate);
    const std::string day = platform::DateFormatter::withStyles(platform::DateFormatterStyle::Medium,
                                                                platform::DateFormatterStyle::None, gmt)
                                .stringFromDate(weightTrackerDate);
    return weekday + ", " + day;
}

void WeightTrackerAddEntryViewController::showValue() {
    const auto [whole, decimal] = selectedRows();
    weightButton->setText(valueText(whole, decimal) + " " + BodyTracker::unitText(databaseRow));
}

// Two wheels; any other component has no rows.
long WeightTrackerAddEntryViewController::numberOfRowsInComponent(platform::PickerView&, long component) {
    return component == 0 ? kWholeRows : component == 1 ? kDecimalRows : 0;
}

std::optional<double> WeightTrackerAddEntryViewController::widthForComponent(platform::PickerView&,
                                                                             long component) {
    return component == 0 || component == 1 ? kWheelWidth : 0;
}

std::optional<std::string> WeightTrackerAddEntryViewController::titleForRow(platform::PickerView&, long row,
                                                                            long component) {
    const auto& texts = component == 0 ? weightArray : weightArray2;
    if (component > 1 || row < 0 || row >= static_cast<long>(texts.size())) {
        return std::nullopt;
    }
    return texts[static_cast<std::size_t>(row)];
}

std::shared_ptr<platform::View> WeightTrackerAddEntryViewController::viewForRow(
    platform::PickerView& picker, long row, long component, std::shared_ptr<platform::View> reusingView) {
    // A label handed back for reuse keeps its style; only a new label is styled here.
    auto label = std::dynamic_pointer_cast<platform::Label>(reusingView);
    if (!label) {
        label = platform::Label::create(platform::Rect::make(0, 0, 65, 44));
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(KVStyle::pickerViewTextColor());
        label->setFont(KVStyle::regularFontWithSize(24, false));
        label->setBackgroundColor(platform::Color::clear());
    }
    // Components beyond the second get the label without text.
    if (component > 1) {
        return label;
    }
    label->setTextAlignment(component == 0 ? platform::TextAlignment::Right : platform::TextAlignment::Left);
    label->setText(titleForRow(picker, row, component).value_or(""));
    return label;
}

void WeightTrackerAddEntryViewController::didSelectRow(platform::PickerView&, long, long) {
    showValue();
}

void WeightTrackerAddEntryViewController::changeDateInDateButton() {
    // The picked date holds wall-clock fields in GMT; subtracting the device's offset gives the
    // instant used for the health sample. Example: with the device two hours ahead of GMT, a
    // picked 00:00 becomes 22:00 GMT on the day before, which is local midnight.
    weightTrackerDate = datePicker->date();
    // The picked wall-clock time back to the instant it names in the device's zone.
    dateForHealthKit = weightTrackerDate.addingSeconds(
        -static_cast<double>(platform::TimeZone::local().secondsFromGMT(weightTrackerDate)));
    dateButton->setText(dateText());
}

bool WeightTrackerAddEntryViewController::insertEntryIntoTrackerWithDate(const std::string& date,
                                                                         const std::string& withData) {
    // body_fat is stored without unit conversion; every other column is converted.
    const bool converts = databaseRow != "body_fat";
    return trackerWriter().writeAndTellWatch(BodyTracker::storedRow(databaseRow, date, withData, converts));
}

void WeightTrackerAddEntryViewController::save() {
    // A column that is not a value column closes the sheet without writing.
    if (!BodyTracker::isValueColumn(databaseRow)) {
        dismissSheet();
        return;
    }
    const auto [whole, decimal] = selectedRows();
    const std::string value = valueText(whole, decimal);
    const std::string unit =
        KVDefaults::group().stringForKey(VXConvertUnitUtility::kUnitWeightKey).value_or("");
    // Pound maps to 1, kilogram to 0, and any other stored text to 2.
    const int unitType = unit == VXConvertUnitUtility::kUnitPound      ? 1
                         : unit == VXConvertUnitUtility::kUnitKilogram ? 0
                                                                       : 2;
    // The weight unit is used for every column. The result is only used for the weight column and
    // for the calories check.
    const std::string kilograms = VXConvertUnitUtility::convertWeightValueFromUnitType(value, unitType);

    openDB();
    // The date is stored as GMT text with a zone suffix, and the value is stored as the text the
    // wheels show.
    const bool written = insertEntryIntoTrackerWithDate(
        platform::DateFormatter("yyyy-MM-dd HH:mm:ss Z", platform::TimeZone::gmt())
            .stringFromDate(weightTrackerDate),
        value);
    closeDB();
    // Unwritten, the form stays open at the value picked, and nothing else changes.
    if (!written) {
        WriteFailure::tell();
        return;
    }
    // What the wheels show is stored, whether or not the keychain keeps them for the next entry.
    const bool rowsRemembered = rememberRows(whole, decimal);
    // lastWeight is updated only for the weight column.
    if (databaseRow == "weight") {
        storeLastWeight(KVStyle::normalizeValue(kilograms));
    }
    platform::NotificationCenter::defaultCenter().post(BodyTracker::kNewDataNotification);
    saveHealthSample(value);
    dismissSheet();
    if (!rowsRemembered) {
        tellKeychainFailed();
    }
    // A zero weight is stored as picked but is none to count calories with.
    if (caloriesCheck && BodyTracker::isKnownWeight(kilograms)) {
        switchCaloriesOn();
    }
    if (saveBlock) {
        saveBlock();
    }
}

void WeightTrackerAddEntryViewController::tellKeychainFailed() {
    KVStatusMessage::registerGreyOrangeStyle();
    platform::StatusBarMessage::show(
        platform::LocalizedUI("KeychainNotWritten", "Saved, but the keychain could not be written"),
        KVStatusMessage::kGreyOrangeStyle, kKeychainMessageSeconds);
}

// Written to both defaults stores, then queued for the watch as application context.
void WeightTrackerAddEntryViewController::storeLastWeight(const std::string& kilograms) {
    for (auto* store : {&KVDefaults::group(), &KVDefaults::standard()}) {
        store->setString("lastWeight", kilograms);
        store->synchronize();
    }
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

void WeightTrackerAddEntryViewController::saveHealthSample(const std::string& value) {
    // Only weight and body fat become health samples.
    if (!platform::HealthStore::isHealthDataAvailable() ||
        (databaseRow != "weight" && databaseRow != "body_fat")) {
        return;
    }
    // Uses the store set in viewDidAppear when there is one; otherwise a new one is made.
    auto store = healthStore ? healthStore : std::make_shared<platform::HealthStore>();
    std::shared_ptr<platform::HealthQuantitySample> sample;
    if (databaseRow == "weight") {
        const std::string unitName =
            KVDefaults::group().stringForKey(VXConvertUnitUtility::kUnitWeightKey).value_or("");
        // Any weight unit other than kilogram or pound is saved as stone.
        const auto unit = unitName == VXConvertUnitUtility::kUnitKilogram ? platform::HealthUnit::kilogram()
                          : unitName == VXConvertUnitUtility::kUnitPound  ? platform::HealthUnit::pound()
                                                                          : platform::HealthUnit::stone();
        sample = platform::HealthQuantitySample::quantitySampleWithType(
            platform::HealthObjectType::quantityTypeForIdentifier(
                platform::HealthQuantityTypeIdentifier::BodyMass),
            platform::HealthQuantity::quantityWithUnit(unit, BodyTracker::decimalValue(value)),
            dateForHealthKit, dateForHealthKit,
            {{platform::kHealthMetadataKeyTimeZone, platform::Value(std::string("GMT"))}});
    } else {
        sample = platform::HealthQuantitySample::quantitySampleWithType(
            platform::HealthObjectType::quantityTypeForIdentifier(
                platform::HealthQuantityTypeIdentifier::BodyFatPercentage),
            platform::HealthQuantity::quantityWithUnit(platform::HealthUnit::percent(),
                                                       BodyTracker::decimalValue(value) / 100),
            dateForHealthKit, dateForHealthKit);
    }
    // The save result is ignored; the row in TRACKER is already written.
    store->saveObject(sample, [](bool, std::optional<std::string>) {});
}

void WeightTrackerAddEntryViewController::switchCaloriesOn() {
    platform::NotificationCenter::defaultCenter().post("CaloriesWeightEntered");
    for (auto* store : {&KVDefaults::standard(), &KVDefaults::group()}) {
        store->setBool("settingCalories", true);
        store->synchronize();
    }
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

void WeightTrackerAddEntryViewController::dismissSheet() {
    dismissViewController(true);
}

// The sheet is dismissed before cancelBlock runs.
void WeightTrackerAddEntryViewController::cancel() {
    dismissSheet();
    if (cancelBlock) {
        cancelBlock();
    }
}
