#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "settings/VXIntroPageViewDelegate.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

// One page of the set-up wizard or of the conversion introduction: an orange title, a
// description and the page's buttons (Continue; Yes, No and a Continue shown after Yes; Done).
class VXIntroPageView : public platform::View {
public:
    enum class Kind { Welcome, SelectUnit, HealthTransfer, CountCalories, Notification, Finish, ConvertUnit };

    VXIntroPageView(Kind kind, platform::Rect frame);
    static std::shared_ptr<VXIntroPageView> create(Kind kind, platform::Rect frame = {});
    // The page's class name in the view tree ("VXWelcomeView", "VXFinishView", ...).
    std::string typeName() const override;

    Kind kind() const { return kind_; }
    std::weak_ptr<VXIntroPageViewDelegate> delegate;

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<platform::Button>& buttonContinue() const { return buttonContinue_; }
    const std::shared_ptr<platform::Button>& buttonYes() const { return buttonYes_; }
    const std::shared_ptr<platform::Button>& buttonNo() const { return buttonNo_; }
    const std::shared_ptr<platform::Button>& finishButton() const { return finishButton_; }
    // Fades Yes and No out and Continue in.
    void showContinueInsteadOfAnswers();

    void layoutSubviews() override;

protected:
    // Builds the labels and buttons with their texts; create() calls it.
    void setupPage();
    // Where a page's own content (a table) may lie, between the description and the buttons.
    platform::Rect contentArea() const;

private:
    void configure();
    void localization();
    std::shared_ptr<platform::Button> makeButton(const std::string& key, void (VXIntroPageView::*action)());
    void buttonContinueClick();
    void pressedButtonYes();
    void pressedButtonNo();
    void finishButtonClick();
    template <typename Call>
    void tell(Call call);

    Kind kind_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> descriptionLabel_;
    std::shared_ptr<platform::Button> buttonContinue_;
    std::shared_ptr<platform::Button> buttonYes_;
    std::shared_ptr<platform::Button> buttonNo_;
    std::shared_ptr<platform::Button> finishButton_;
};
