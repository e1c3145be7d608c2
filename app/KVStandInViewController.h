#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewController.h"

// A plain table screen with its title, standing in for a screen whose subsystem is not built yet.
// A person always has a way back: pushed, it has the navigation bar's Back; shown modally as the first
// screen of its navigation controller, a Close on the left of the bar (unless the screen put an item
// there); shown modally on its own, a Close above the table.
class KVStandInViewController : public platform::TableViewController {
public:
    explicit KVStandInViewController(platform::TableViewStyle style) : platform::TableViewController(style) {}
    KVStandInViewController(platform::TableViewStyle style, const std::string& titleKey,
                            const std::string& title)
        : platform::TableViewController(style) {
        setTitle(platform::LocalizedUI(titleKey, title));
    }

    void viewWillAppear(bool animated) override;

    std::shared_ptr<platform::Button> closeButton;
    std::shared_ptr<platform::BarButtonItem> closeItem;

private:
    bool isFirstOfItsNavigationController() const;
    void addCloseButton();
    void addCloseItem();
    std::function<void()> closeAction();
};
