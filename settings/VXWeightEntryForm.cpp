#include "settings/VXWeightEntryForm.h"

#include "app/KVStandInViewController.h"
#include "core/CQScale.h"
#include "platform/components/FormSheetPresenter.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

void VXWeightEntryForm::present(const std::shared_ptr<platform::ViewController>& presenting,
                                std::function<void()> onClose) {
    auto form =
        std::make_shared<KVStandInViewController>(platform::TableViewStyle::Plain, "Weight", "Weight");
    auto navigation = platform::NavigationController::create(form);
    auto& background = platform::FormSheetPresenter::backgroundAppearance();
    background.blurEffect = false;
    background.blurRadius = 5;
    background.color = platform::Color::white(0, 0.7);
    const double factor = CQScale::factor();
    auto sheet = platform::FormSheetPresenter::create(platform::Size{300 * factor, 148 * factor}, navigation);
    sheet->setShadowRadius(2);
    sheet->setShouldDismissOnBackgroundViewTap(false);
    sheet->setShouldCenterVertically(true);
    std::weak_ptr<platform::FormSheetPresenter> weakSheet = sheet;
    form->navigationItem()->setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weakSheet, onClose = std::move(onClose)] {
            if (auto shown = weakSheet.lock()) {
                shown->dismiss(true, onClose);
            }
        }));
    sheet->presentFromViewController(presenting, true);
}
