/*
 * Builds the body entry form for the weight column and presents it as a form sheet. One onClose
 * serves both: copied for cancel, then moved into save.
 */
#include "settings/VXWeightEntryForm.h"

#include "body/WeightTrackerAddEntryViewController.h"
#include "platform/foundation/Bundle.h"

void VXWeightEntryForm::present(const std::shared_ptr<platform::ViewController>& presenting,
                                std::function<void()> onClose) {
    auto form = std::make_shared<WeightTrackerAddEntryViewController>();
    form->setDatabaseRow("weight");
    form->setTitle(platform::LocalizedUI("Weight", "Weight"));
    form->setCaloriesCheck(true);
    form->setCancelBlock(onClose);
    form->setSaveBlock(std::move(onClose));
    WeightTrackerAddEntryViewController::presentFormSheet(form, presenting);
}
