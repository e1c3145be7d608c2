/*
 * Declares the language screen: a grouped table with one section whose rows come from languages(),
 * a one-point header, and a footer sized to its note. The public selectedLanguageIndexPath and
 * selectedIndex hold the on-screen choice between the taps and the save. The three alert methods
 * run in the order changeLanguage, alertLanguageChangeConfirmQuestion,
 * alertLanguageChnegeConfirmed.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewController.h"

// The interface language among eighteen; after two confirmations the choice is written for the
// next start, which also reloads the built-in exercises' texts in that language.
class SettingsLanguageViewController : public platform::TableViewController {
public:
    // One row of the table. code is written to AppleLanguages, name is the row's title and
    // subtitle its detail text; each points into the static table's literals.
    struct Language {
        const char* code;
        const char* name;
        const char* subtitle;
    };
    static const std::vector<Language>& languages();

    SettingsLanguageViewController() : platform::TableViewController(platform::TableViewStyle::Grouped) {}
    std::string className() const override { return "SettingsLanguageViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    long numberOfRowsInSection(platform::TableView&, long) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    // One point, the height of the view viewForHeaderInSection returns.
    std::optional<double> heightForHeaderInSection(platform::TableView&, long) override { return 1; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, long) override;
    std::optional<double> heightForFooterInSection(platform::TableView& tableView, long) override;
    std::shared_ptr<platform::View> viewForFooterInSection(platform::TableView& tableView,
                                                           long section) override;

    void changeLanguage();
    void alertLanguageChangeConfirmQuestion();
    void alertLanguageChnegeConfirmed();
    void styleDidChangeNotification();

    // The checked row, empty when no language is stored or tapped. selectedIndex is the row that
    // gets saved, and it is 0 even when nothing is checked.
    std::optional<platform::IndexPath> selectedLanguageIndexPath;
    long selectedIndex = 0;

private:
    // The checkmark and the choice on the stored language; none when none is stored.
    void selectStoredLanguage();
    double footerLabelWidth();

    // Keeps the theme observation alive for as long as the controller exists.
    platform::ObservationToken styleObservation_;
};
