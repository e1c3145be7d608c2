/*
 * Presents a two-page introduction, the unit-conversion page and the closing page, and receives
 * their taps as their delegate. Next on the unit page opens a confirmation alert, and its Confirm
 * button calls convertAction. convertAction asks workOfConfirm whether to do nothing, write the
 * converted flag alone, or run the conversion pass. The pass runs behind the overlay held in hud,
 * whose completion either advances to the closing page or reports a failure through WriteFailure
 * and leaves the page in place. skipsConvertedData is read only when deciding that work.
 */
#include "settings/VXConvertWelcomeController.h"

#include "core/KVStyle.h"
#include "core/KVTableSettings.h"
#include "core/ReadResult.h"
#include "core/WriteFailure.h"
#include "platform/components/IntroView.h"
#include "platform/components/ProgressOverlay.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/ViewController.h"
#include "settings/VXConvertDatabase.h"
#include "settings/VXUnitPageView.h"

void VXConvertWelcomeController::show() {
    const std::vector<std::shared_ptr<VXIntroPageView>> pages = {
        VXUnitPageView::create(VXIntroPageView::Kind::ConvertUnit, pageFrame()),
        VXIntroPageView::create(VXIntroPageView::Kind::Finish, pageFrame())};
    for (const auto& page : pages) {
        // The pages hold their delegate weakly, so this controller must be owned by a shared_ptr
        // both for shared_from_this and for the pages' link to stay alive.
        page->delegate = std::dynamic_pointer_cast<VXIntroPageViewDelegate>(shared_from_this());
    }
    presentPages({pages.begin(), pages.end()});
}

void VXConvertWelcomeController::convertUnitViewDidSelectNext(VXIntroPageView&) {
    auto alert = platform::AlertController::create(
        platform::LocalizedUI("IntroConvertConfirm", "Please confirm data conversion."), std::nullopt,
        platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(platform::LocalizedUI("Cancel", "Cancel"),
                                                   platform::AlertActionStyle::Cancel));
    // Captured weakly so the alert does not keep the controller alive; Cancel has no handler, so
    // the page simply stays.
    std::weak_ptr<VXWelcomeController> weak = weak_from_this();
    alert->addAction(platform::AlertAction::create(
        platform::LocalizedUI("Confirm", "Confirm"), platform::AlertActionStyle::Default, [weak](auto&) {
            // The cast relies on this object being a VXConvertWelcomeController, which holds
            // because the closure is built from this object's own weak_from_this.
            if (auto self = std::static_pointer_cast<VXConvertWelcomeController>(weak.lock())) {
                self->convertAction();
            }
        }));
    rootViewController->presentViewController(alert, true);
}

namespace {

// What Confirm writes: nothing where marked data is skipped and the data is marked converted, the
// flag alone where there is nothing to convert, else the pass, which commits the flag with the
// values. A failure as soon as one statement fails, so that a lock held elsewhere costs one wait.
enum class ConfirmWork { Nothing, FlagAlone, Pass };

ReadResult<ConfirmWork> workOfConfirm(bool skipsConvertedData) {
    auto& settings = KVTableSettings::defaultTable();
    // Creates the settings table first, so that reading and writing the converted flag later have
    // a table to use.
    if (!settings.createTableIfNotExists()) {
        return ReadResult<ConfirmWork>::failure();
    }
    auto& database = VXConvertDatabase::defaultDatabase();
    database.openDatabase();
    const auto total = database.countConvertOperationsChecked();
    // The database is closed before the count is checked, so a failed count leaves nothing open.
    database.closeDatabase();
    if (!total) {
        return ReadResult<ConfirmWork>::failure();
    }
    // With no operations to convert, only the flag needs writing.
    if (*total < 1) {
        return ConfirmWork::FlagAlone;
    }
    if (!skipsConvertedData) {
        return ConfirmWork::Pass;
    }
    const auto converted = settings.readConverted();
    if (!converted) {
        return ReadResult<ConfirmWork>::failure();
    }
    // For example, skipsConvertedData true with the flag read as false gives Pass, and with the
    // flag read as true gives Nothing; with skipsConvertedData false the flag is never read.
    return *converted ? ConfirmWork::Nothing : ConfirmWork::Pass;
}

}  // namespace

// Unread or unwritten, the page stays, and Continue tries again.
void VXConvertWelcomeController::convertAction() {
    const auto work = workOfConfirm(skipsConvertedData);
    // FlagAlone writes its flag here, and a failed write is reported the same way as a failed
    // read.
    if (!work || (*work == ConfirmWork::FlagAlone && !KVTableSettings::defaultTable().setConverted(true))) {
        WriteFailure::tell();
        return;
    }
    if (*work == ConfirmWork::Pass) {
        runPass();
        return;
    }
    // Reached for Nothing, and for FlagAlone once its flag is written.
    nextPage();
}

void VXConvertWelcomeController::runPass() {
    hud = platform::ProgressOverlay::addedTo(welcomeView);
    hud->setMode(platform::ProgressOverlayMode::AnnularDeterminate);
    hud->setLabelText(platform::LocalizedUI("Please Wait...", "Please Wait…"));
    hud->setRemovesFromSuperviewOnHide(true);
    // The progress callback holds the overlay weakly, so late progress after the overlay is
    // released does nothing.
    std::weak_ptr<platform::ProgressOverlay> overlay = hud;
    std::weak_ptr<VXWelcomeController> weak = weak_from_this();
    // Shared between the work block, which writes the pass's result, and the completion, which
    // reads it.
    auto converted = std::make_shared<bool>(false);
    hud->showWhileExecuting(
        [overlay, converted] {
            auto& pass = VXConvertDatabase::defaultDatabase();
            pass.openDatabase();
            *converted = pass.convert([overlay](double fraction) {
                if (auto shown = overlay.lock()) {
                    shown->setProgress(fraction);
                }
            });
            pass.closeDatabase();
        },
        [weak, converted] {
            // The controller may be gone by completion; then nothing is shown or advanced.
            auto self = std::static_pointer_cast<VXConvertWelcomeController>(weak.lock());
            if (!self) {
                return;
            }
            // Releases the controller's hold on the overlay once its work has finished.
            self->hud.reset();
            // Unconverted, the page stays, to be tried again.
            if (!*converted) {
                WriteFailure::tell();
                return;
            }
            self->nextPage();
        },
        true);
}
