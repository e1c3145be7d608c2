#include "core/PKHPickerContainerView.h"

#include <gtest/gtest.h>

#include "core/KVStyle.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

class PKHPickerContainerViewTest : public FreshInstallation {};

// The rows of either panel are written in the theme's picker colour, so they read on the dark
// picker too.
TEST_F(PKHPickerContainerViewTest, BothPanelsWriteTheirRowsInTheThemesPickerTextColour) {
    for (const bool dark : {false, true}) {
        platform::UserDefaults::standardUserDefaults().setBool("isDarkTheme", dark);
        const auto parent = platform::View::create(platform::Rect::make(0, 0, 375, 667));
        const auto datePanel = PKHPickerContainerView::initWithinView(parent, true);
        const auto pickerPanel = PKHPickerContainerView::initWithinView(parent, false);
        EXPECT_EQ(datePanel->datePicker->textColor(), KVStyle::pickerViewTextColor()) << dark;
        EXPECT_EQ(pickerPanel->pickerView->textColor(), KVStyle::pickerViewTextColor()) << dark;
    }
}
