#pragma once

#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/ui/TableViewController.h"

// A plain table screen with its title, standing in for a screen whose subsystem is not built yet.
class KVStandInViewController : public platform::TableViewController {
public:
    explicit KVStandInViewController(platform::TableViewStyle style) : platform::TableViewController(style) {}
    KVStandInViewController(platform::TableViewStyle style, const std::string& titleKey,
                            const std::string& title)
        : platform::TableViewController(style) {
        setTitle(platform::LocalizedUI(titleKey, title));
    }
};
