/*
 * Declares the Settings tab controller: a grouped table that it feeds as its own data source and
 * delegate, which also receives the finish callbacks of the mail composer and the store product
 * screen. Private Row records, grouped by SectionTable, say what each row shows and what a tap
 * runs. A row can be found by the RowCell it shows, by the RowAction member function it triggers,
 * or by any predicate, and indexPathOfAction maps an action back to its place on screen. Switch
 * cells and other long-lived cells are kept as members, while the remaining rows come from
 * reusableCell. The download wait of the restore is spread over cloudTimer, completion and
 * downloadWaited_, which the polling methods share.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/MailComposerDelegate.h"
#include "platform/services/StoreProductViewControllerDelegate.h"
#include "platform/ui/TableViewController.h"
#include "settings/SettingsCloudBackup.h"
#include "settings/SettingsSectionModel.h"

namespace platform {
class ProgressOverlay;
}
class SettingsSwitchCell;
class VXConvertWelcomeController;

// The root of the Settings tab: general switches and sub-screens, the workout settings, the
// watch input, the cloud backup and restore, help and about rows.
class SettingsViewController : public platform::TableViewController,
                               public platform::MailComposerDelegate,
                               public platform::StoreProductViewControllerDelegate {
public:
    // How long the restore waits for the cloud copy to be downloaded.
    static constexpr double kDownloadTimeout = 120;
    // Pause between two checks of the cloud copy, in the same unit as kDownloadTimeout; 120 / 0.5
    // allows 240 checks before the wait runs out.
    static constexpr double kDownloadPollInterval = 0.5;
    // The product web site, the maker's pages and the maker's developer page in the store.
    static constexpr const char* kHomepage = "https://kelvaro.app/";
    static constexpr const char* kFacebookPageID = "1525471861017212";
    static constexpr const char* kTwitterAccount = "kelvaroapp";
    static constexpr const char* kDeveloperStoreID = "1049241372";

    // The grouped style is fixed here, because the base class takes it at construction.
    SettingsViewController() : platform::TableViewController(platform::TableViewStyle::Grouped) {}
    std::string className() const override { return "SettingsViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    void setupSections();
    long numberOfSections(platform::TableView&) override;
    long numberOfRowsInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(
        platform::TableView& tableView, const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    std::optional<double> heightForHeaderInSection(platform::TableView&, long section) override;
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView,
                                                           long section) override;
    void willDisplayCell(platform::TableView&, platform::TableViewCell& cell,
                         const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView,
                                 const platform::IndexPath& indexPath) override;

    void darkSchemeSwitchChanged();
    void weekStartSwitched();
    void alertWeekStartConfirmed();
    void alertWeekStartCancelled();
    void autoLockSwitched();
    void watchInputSwitched();
    void styleDidChangeNotification();
    void sessionWatchStateDidChangeNotification();
    void receiveNotification();

    void backupToIcloud();
    void restoreFromIcloud();
    // Polls until the item can be used, then runs the completion with YES; with NO when the
    // download has not finished within kDownloadTimeout.
    void downloadFileIfNotAvailable(const std::filesystem::path& url, std::function<void(bool)> completion);
    // Takes only the path, so the completion to run later has to be kept in the completion member
    // while the timer repeats.
    void actionForDownloadFileIfNotAvailableFromTimer(const std::filesystem::path& url);
    // The overload without a completion answers at once with a bool instead of calling back.
    bool downloadFileIfNotAvailable(const std::filesystem::path& url);

    // "1.0" alone, or with the build number "1.0 (7)".
    static std::string versionWithBuildNumer(bool withBuildNumber);
    static std::string machine();
    static std::string supportMailSubject();
    static std::string supportMailBody();
    void actionEmailComposer();
    void mailComposeControllerDidFinishWithResultError(platform::MailComposer& controller,
                                                       platform::MailComposeResult result,
                                                       const std::optional<std::string>& error) override;
    void moreApps();
    void productViewControllerDidFinish(platform::StoreProductViewController& controller) override;
    static std::string storeReviewAddress();

    // One entry per section shown, in screen order.
    std::vector<SettingsSectionModel> arrayOfSections;
    bool isWatchAppInstalled = false;
    // These cells live as long as the controller instead of being dequeued, so their switch
    // positions and texts survive table reloads.
    std::shared_ptr<SettingsSwitchCell> darkSchemeSwitchCell;
    std::shared_ptr<SettingsSwitchCell> weekStartSwitchCell;
    std::shared_ptr<SettingsSwitchCell> autoLockSwitchCell;
    std::shared_ptr<SettingsSwitchCell> watchInputSwitchCell;
    std::shared_ptr<platform::TableViewCell> icloudBackupCell;
    std::shared_ptr<platform::TableViewCell> icloudRestoreCell;
    std::shared_ptr<platform::TableViewCell> homepageCell;
    std::shared_ptr<platform::TableViewCell> termsCell;
    std::shared_ptr<platform::TableViewCell> privacyCell;
    // Progress overlay shown over the screen while a cloud operation runs; showOverlayText writes
    // its label and detail.
    std::shared_ptr<platform::ProgressOverlay> hud;
    // Repeating timer of the download poll; held here so that it can be stopped once the copy is
    // usable or the timeout is reached.
    std::shared_ptr<platform::Timer> cloudTimer;
    // The caller's callback for the pending download, kept between timer ticks.
    std::function<void(bool)> completion;
    std::shared_ptr<VXConvertWelcomeController> convertWelcomeController;

private:
    // What a row shows and what a tap on it does; one table of them per section type.
    enum class RowCell;
    struct Row;
    struct SectionTable;
    using RowAction = void (SettingsViewController::*)();
    // Looks up the row table of a section by its numeric type.
    static const SectionTable& sectionOfType(std::int64_t type);
    static const Row& rowShownBy(RowCell cell);
    static const Row& rowWithAction(RowAction action);
    // The shared lookup that rowShownBy and rowWithAction can be written in terms of; it returns a
    // reference, so a match is expected to exist.
    static const Row& rowWhere(const std::function<bool(const Row&)>& matches);
    // Maps a section and row on screen to its Row record, using the sections currently in
    // arrayOfSections.
    const Row& rowAt(const platform::IndexPath& indexPath) const;
    std::optional<platform::IndexPath> indexPathOfAction(RowAction action) const;

    void makeFixedCells();
    std::shared_ptr<SettingsSwitchCell> makeSwitchCell(RowCell cell,
                                                       void (SettingsViewController::*changed)());
    std::shared_ptr<platform::TableViewCell> makeTwoLineCell(RowCell cell);
    // Returns the member cell kept for a RowCell, for rows that are not dequeued.
    std::shared_ptr<platform::TableViewCell> fixedCell(RowCell cell) const;
    std::shared_ptr<platform::TableViewCell> reusableCell(platform::TableView& tableView, const Row& row,
                                                          long index);
    void refreshWeekStartLabel();
    void refreshBackupDetail();
    void refreshFixedCellsTheme();
    // Opens the screen under the title of the row whose action opens it.
    void openSubScreen(const std::shared_ptr<platform::ViewController>& screen, RowAction opener);
    void openUnits();
    void openLanguage();
    void openWorkoutSettings();
    void confirmBackup();
    void confirmRestore();
    void openManual();
    void contactSupport();
    void openFacebook();
    void openTwitter();
    void openTerms();
    void openPrivacyPolicy();
    void rateApp();
    // Asks the user before a backup or restore. The event names the analytics entry, the row gives
    // the wording, and the operation runs only on consent.
    void confirmCloudOperation(const std::string& event, RowCell row,
                               void (SettingsViewController::*operation)());
    // Takes a member that works on the backup's file set; backupFiles and restoreFiles both have
    // that signature.
    void startCloudOperation(void (SettingsViewController::*operation)(const SettingsCloudBackup::Files&));
    void backupFiles(const SettingsCloudBackup::Files& files);
    void restoreFiles(const SettingsCloudBackup::Files& files);
    // Has the (bool) shape of the download completion, so the files can be bound in and the result
    // passed on.
    void restoreDownloadedCopy(const SettingsCloudBackup::Files& files, bool available);
    void finishRestore(const SettingsCloudBackup::Files& files);
    static bool recompressPictures();
    void showOverlayText(const std::string& label, const std::string& detail = {});
    void showRestoreError(const platform::FileError& error);
    void showRestoreRefusal(KVImportedSchema::Refusal refusal);
    void showConversionAfterRestore();
    void shareApplication();
    void openAddress(const std::string& address, const std::optional<std::string>& fallback = std::nullopt);

    // Notification observations stay active only as long as these tokens are held, which is the
    // controller's lifetime.
    std::vector<platform::ObservationToken> observations_;
    // Time spent polling the current download so far, to be weighed against kDownloadTimeout.
    double downloadWaited_ = 0;
};
