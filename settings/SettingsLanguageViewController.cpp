/*
 * Lists every entry of languages() in one table section, with a checkmark on the chosen row, and
 * writes the choice only after two confirmations. selectedIndex and selectedLanguageIndexPath hold
 * the choice: selectStoredLanguage sets them from the stored "Language" key, and taps move them.
 * The Save button runs changeLanguage, whose OK opens alertLanguageChangeConfirmQuestion, whose OK
 * runs alertLanguageChnegeConfirmed. Only that last step writes the defaults, all three keys
 * through one SettingsChange. When the save fails, the stored choice is put back on screen.
 */
#include "settings/SettingsLanguageViewController.h"

#include <algorithm>

#include "core/KVConnectivityService.h"
#include "core/KVDefaults.h"
#include "core/KVStyle.h"
#include "core/SettingsChange.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Device.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "settings/SettingsFooterView.h"
#include "settings/SettingsStyleObserver.h"
#include "settings/WeakCall.h"

namespace {

// Every row has this height whatever its text; heightForRowAtIndexPath returns it.
constexpr double kRowHeight = 45;
// The inset on each side of the footer label. It is added twice to both the footer's height and
// its width.
constexpr double kFooterMargin = 10;
// A floor for the footer text, so even a short note gives a footer of at least 44 + 2 × 10 = 64
// points.
constexpr double kMinimumFooterTextHeight = 44;

// The footer and the second confirmation alert share this text, so both say the same.
std::string footerText() {
    return platform::LocalizedUI("LanguageSettingsFooter",
                                 "To apply changes, quit the app and remove it from the multitasking bar.");
}

// The footer's height and its view use the same font, so the measured height matches the drawn
// label.
platform::Font footerFont() {
    return KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(16, false));
}

}  // namespace

// A row's position here is the number stored under "Language". Inserting or reordering entries
// therefore changes which language a stored number means. The static table is built once, on the
// first call.
const std::vector<SettingsLanguageViewController::Language>& SettingsLanguageViewController::languages() {
    static const std::vector<Language> table = {
        {"en", "English", "Exercise name and description in english"},
        {"de", "Deutsch", "Übungsnamen und Beschreibungen auf Deutsch"},
        {"ru", "Русский", "Названия и описания упражнений на русском"},
        {"fr", "Français", "Nom de l'exercice et la description en français"},
        {"es", "Español", "Nombre y descripción del ejercicio en español"},
        {"pt", "Português", "Nome do exercício e descrição em português"},
        {"tr", "Türkçe", "Egzersiz adları ve Türkçe tarifleri"},
        {"it", "Italiano", "Il nome degli esercizi e la loro descrizione sono in italiano"},
        {"nl", "Nederlands", "Naam van de oefening en beschrijving in het Engels"},
        {"ja", "日本語", "日本語のエクササイズの名前と説明"},
        {"zh-Hans", "简体中文", "健身动作名称和中文描述"},
        {"zh-Hant", "繁體中文", "健身動作名稱和中文描述"},
        {"ar", "العربية", "أسماء وأوصاف الممارسة في اللغة الإنجليزي"},
        {"he", "עברית", "שם והתיואר תרגיל באנגלית"},
        {"pl", "Polski", "Nazwa ćwiczenia i opis w języku angielskim"},
        {"el", "Eλληνικά", "Ονόματα ασκήσεων και περιγραφές στα Αγγλικά"},
        {"hu", "Magyar", "Edzés neve és leírása angol nyelven"},
        {"cs", "Čeština", "Název a popis cvičení v Angličtině"},
    };
    return table;
}

void SettingsLanguageViewController::viewDidLoad() {
    // The returned token is kept in styleObservation_ so the observation lasts as long as the
    // controller. The observer holds the controller only weakly.
    styleObservation_ = observeStyleChanges(sharedAs<SettingsLanguageViewController>());
    platform::Analytics::logEvent("Selected View: Language Change View");
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->setSeparatorStyle(platform::TableViewSeparatorStyle::SingleLine);
    // Subtitle style gives each row a detail label, which cellForRowAtIndexPath fills with the
    // language's subtitle.
    tableView()->registerCell("Cell", [] {
        auto cell = platform::TableViewCell::create(platform::TableViewCellStyle::Subtitle, "Cell");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::Gray);
        return cell;
    });
    // Save writes nothing itself; it opens the first of the two confirmations.
    navigationItem()->setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Save, weakCall(sharedAs<SettingsLanguageViewController>(),
                                                      &SettingsLanguageViewController::changeLanguage)));
    // The stored choice is read here, before viewWillAppear reloads the table, so the cells are
    // built with the right checkmark.
    selectStoredLanguage();
}

void SettingsLanguageViewController::selectStoredLanguage() {
    // Both values are reset first. With no stored key, no row is checked and selectedIndex is 0,
    // the first row.
    selectedLanguageIndexPath.reset();
    selectedIndex = 0;
    // The key's presence is checked first, so an absent value leaves no row checked instead of
    // checking row 0.
    if (KVDefaults::standard().objectForKey("Language")) {
        // Clamping puts a stored value outside the table onto a real row. With 18 languages, -3
        // becomes 0 and 25 becomes 17.
        const long language = std::clamp(long(KVDefaults::standard().integerForKey("Language")), 0L,
                                         long(languages().size()) - 1);
        selectedLanguageIndexPath = platform::IndexPath::forRow(language, 0);
        selectedIndex = language;
    }
}

void SettingsLanguageViewController::viewWillAppear(bool animated) {
    platform::TableViewController::viewWillAppear(animated);
    // Every appearance rebuilds the cells from selectedLanguageIndexPath and the current KVStyle
    // fonts and colours.
    tableView()->reloadData();
}

long SettingsLanguageViewController::numberOfRowsInSection(platform::TableView&, long) {
    return long(languages().size());
}

std::shared_ptr<platform::TableViewCell> SettingsLanguageViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCell("Cell", indexPath);
    // at() throws on a row past the table rather than reading outside it.
    const Language& language = languages().at(std::size_t(indexPath.row));
    cell->setBackgroundColor(KVStyle::cellBackgroundColor());
    cell->textLabel()->setText(language.name);
    cell->textLabel()->setTextColor(KVStyle::cellTextColor());
    cell->textLabel()->setFont(KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(17, false)));
    cell->detailTextLabel()->setText(language.subtitle);
    cell->detailTextLabel()->setTextColor(KVStyle::cellDetailTextColor());
    cell->detailTextLabel()->setFont(
        KVStyle::fontFollowingContentSize(KVStyle::regularFontWithSize(11, false)));
    // The checkmark follows selectedLanguageIndexPath, not the cell. A reused cell that carried a
    // checkmark for another row is cleared here.
    const bool checked = selectedLanguageIndexPath && selectedLanguageIndexPath->row == indexPath.row;
    cell->setAccessoryType(checked ? platform::TableViewCellAccessoryType::Checkmark
                                   : platform::TableViewCellAccessoryType::None);
    return cell;
}

void SettingsLanguageViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                             const platform::IndexPath& indexPath) {
    // The grey selection is removed at once; only the checkmark shows the choice.
    tableView.deselectRowAtIndexPath(indexPath, true);
    // Only the row is kept as the index, since the table has one section.
    selectedIndex = indexPath.row;
    if (selectedLanguageIndexPath) {
        // Either cell may be absent. A row without a cell gets the right accessory when
        // cellForRowAtIndexPath next builds it.
        if (auto previous = tableView.cellForRowAtIndexPath(*selectedLanguageIndexPath)) {
            previous->setAccessoryType(platform::TableViewCellAccessoryType::None);
        }
    }
    if (auto tapped = tableView.cellForRowAtIndexPath(indexPath)) {
        tapped->setAccessoryType(platform::TableViewCellAccessoryType::Checkmark);
    }
    // A tap saves nothing; the choice stays in memory until the confirmations end.
    selectedLanguageIndexPath = indexPath;
}

std::optional<double> SettingsLanguageViewController::heightForRowAtIndexPath(platform::TableView&,
                                                                              const platform::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<platform::View> SettingsLanguageViewController::viewForHeaderInSection(
    platform::TableView& tableView, long) {
    // An empty view one point high, the height heightForHeaderInSection returns.
    return platform::View::create(platform::Rect::make(0, 0, tableView.bounds().width(), 1));
}

double SettingsLanguageViewController::footerLabelWidth() {
    // On a tablet the label is a fixed 1004 points wide. Elsewhere it is the view's width less the
    // margin on both sides, e.g. 375 − 20 = 355.
    return platform::Device::current().isTablet() ? 1004 : view()->bounds().width() - 2 * kFooterMargin;
}

std::optional<double> SettingsLanguageViewController::heightForFooterInSection(platform::TableView&, long) {
    // A text measured at 38 points is raised to 44, giving 44 + 20 = 64. One measured at 61 gives
    // 61 + 20 = 81.
    return std::max(SettingsFooterView::textHeight(footerText(), footerFont(), footerLabelWidth()),
                    kMinimumFooterTextHeight) +
           2 * kFooterMargin;
}

std::shared_ptr<platform::View> SettingsLanguageViewController::viewForFooterInSection(
    platform::TableView& tableView, long section) {
    // The view takes the same height the table was given for it. Its width adds the margins back,
    // so make's inset leaves exactly footerLabelWidth for the text: 355 + 20 = 375, then 375 − 20
    // = 355.
    const double height = *heightForFooterInSection(tableView, section);
    return SettingsFooterView::make(footerText(), footerFont(),
                                    {footerLabelWidth() + 2 * kFooterMargin, height}, kFooterMargin);
}

void SettingsLanguageViewController::changeLanguage() {
    // This is the first of two alerts. Cancel has no handler, so cancelling saves nothing while
    // the tapped row stays checked on screen.
    auto alert = platform::AlertController::create(
        platform::LocalizedUI("TransferAttention", "Attention!"),
        platform::LocalizedUI(
            "LanguageChangeWarning",
            "On language switch you will loose your custom changes on preinstalled exercises.\n\n"
            "Your custom exercises will remain unchanged."),
        platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Cancel", "Cancel"),
                                                   platform::AlertActionStyle::Cancel));
    // The OK handler reaches the controller through weakCall rather than capturing it, and opens
    // the second alert.
    alert->addAction(platform::AlertAction::create(
        platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Default,
        [call = weakCall(sharedAs<SettingsLanguageViewController>(),
                         &SettingsLanguageViewController::alertLanguageChangeConfirmQuestion)](auto&) {
            call();
        }));
    presentViewController(alert, true);
}

void SettingsLanguageViewController::alertLanguageChangeConfirmQuestion() {
    // The second alert repeats the footer text. Its only action, though styled Cancel, is the one
    // that goes on to save.
    auto alert = platform::AlertController::create(platform::LocalizedUI("TransferAttention", "Attention!"),
                                                   footerText(), platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(
        platform::LocalizedUI("Ok", "OK"), platform::AlertActionStyle::Cancel,
        [call = weakCall(sharedAs<SettingsLanguageViewController>(),
                         &SettingsLanguageViewController::alertLanguageChnegeConfirmed)](auto&) { call(); }));
    presentViewController(alert, true);
}

void SettingsLanguageViewController::alertLanguageChnegeConfirmed() {
    platform::Analytics::logEvent("Selected View: Language Change View -> Changed Language");
    auto& defaults = KVDefaults::standard();
    SettingsChange change;
    // All three keys are written together by one save. LanguageChanged is a flag, AppleLanguages a
    // one-item list holding the chosen code, and Language the row index that selectStoredLanguage
    // reads back.
    change.set(defaults, "LanguageChanged", true)
        .set(defaults, "AppleLanguages",
             platform::List{platform::Value(languages().at(std::size_t(selectedIndex)).code)})
        .set(defaults, "Language", selectedIndex);
    // On a failed save the screen returns to the stored choice, so what it shows matches what was
    // written, and the watch is not told.
    if (!change.save()) {
        selectStoredLanguage();
        tableView()->reloadData();
        return;
    }
    // This runs only after a successful save, so the watch is sent the defaults just written.
    KVConnectivityService::defaultService().needExportUserDefaultsToWatchAsApplicationContext();
}

void SettingsLanguageViewController::styleDidChangeNotification() {
    // The cells take their colours and fonts from KVStyle in cellForRowAtIndexPath, so a reload
    // rebuilds them in the new theme.
    tableView()->setBackgroundColor(KVStyle::tableViewBackgroundColor());
    tableView()->reloadData();
}
