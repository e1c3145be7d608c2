#pragma once

#include "app/KVStandInViewController.h"

// The body stats screen, root of the Body Stats tab.
class BodyViewController : public KVStandInViewController {
public:
    BodyViewController()
        : KVStandInViewController(platform::TableViewStyle::Grouped, "BodyStats", "Body Stats") {}
    std::string className() const override { return "BodyViewController"; }
};
