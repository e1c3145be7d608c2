#include "settings/VXConvertWelcomeController.h"

#include "core/KVStyle.h"
#include "core/KVTableSettings.h"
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
    std::weak_ptr<VXWelcomeController> weak = weak_from_this();
    alert->addAction(platform::AlertAction::create(
        platform::LocalizedUI("Confirm", "Confirm"), platform::AlertActionStyle::Default, [weak](auto&) {
            if (auto self = std::static_pointer_cast<VXConvertWelcomeController>(weak.lock())) {
                self->convertAction();
            }
        }));
    rootViewController->presentViewController(alert, true);
}

void VXConvertWelcomeController::convertAction() {
    auto& settings = KVTableSettings::defaultTable();
    settings.createTableIfNotExists();
    auto& database = VXConvertDatabase::defaultDatabase();
    database.openDatabase();
    const auto total = database.countConvertOperationsChecked();
    database.closeDatabase();
    // A count or flag that cannot be read says nothing: the page stays, and Continue tries again.
    if (!total) {
        WriteFailure::tell();
        return;
    }
    const auto alreadyConverted =
        *total < 1 || !skipsConvertedData ? ReadResult<bool>(false) : settings.readConverted();
    if (!alreadyConverted) {
        WriteFailure::tell();
        return;
    }
    if (*total < 1 || *alreadyConverted) {
        nextPage();
        return;
    }
    hud = platform::ProgressOverlay::addedTo(welcomeView);
    hud->setMode(platform::ProgressOverlayMode::AnnularDeterminate);
    hud->setLabelText(platform::LocalizedUI("Please Wait...", "Please Wait…"));
    hud->setRemovesFromSuperviewOnHide(true);
    std::weak_ptr<platform::ProgressOverlay> overlay = hud;
    std::weak_ptr<VXWelcomeController> weak = weak_from_this();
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
            auto self = std::static_pointer_cast<VXConvertWelcomeController>(weak.lock());
            if (!self) {
                return;
            }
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
