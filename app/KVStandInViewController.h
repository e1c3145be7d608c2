#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewController.h"

// A plain table screen with its title, standing in for a screen whose subsystem is not built yet.
// Shown modally it offers a Close button, so a person always has a way back.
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

private:
    void addCloseButton();
};
