/*
 * Creates the unit field behind a shared pointer and refuses the paste and selection edit actions.
 */
#include "logging/VXUnitTextField.h"

std::shared_ptr<VXUnitTextField> VXUnitTextField::create(platform::Rect frame) {
    return std::make_shared<VXUnitTextField>(frame);
}

bool VXUnitTextField::canPerformAction(const std::string& action) const {
    return action != "paste:" && action != "select:" && action != "selectAll:";
}
