/*
 * Builds one intro page from its Kind. create constructs the view and then runs setupPage, where
 * configure makes the labels and the buttons the kind needs and localization fills in the texts
 * from a table indexed by kind. layoutSubviews stacks the title and the description from the top
 * and places the buttons near the bottom. Each button tap reaches a member handler through a
 * weakly held closure, and the handler forwards to the delegate operation for the page's kind
 * through tell.
 */
#include "settings/VXIntroPageView.h"

#include <cmath>

#include "core/KVStyle.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

using Kind = VXIntroPageView::Kind;

struct PageTexts {
    const char* typeName;
    const char* titleKey;
    const char* title;
    const char* descriptionKey;
    const char* description;
};

const PageTexts& textsOf(Kind kind) {
    // Indexed by Kind's value, so the rows must stay in the enum's declaration order, one per
    // kind. ConvertUnit reuses SelectUnit's title key with its own description.
    static const PageTexts texts[] = {
        {"VXWelcomeView", "introTitle1", "Welcome!", "introDesc1",
         "Welcome to Kelvaro!\nI will guide you through some basic app settings, so you can start working "
         "out."},
        {"VXSelectUnitView", "introTitle2", "Select units", "introDesc2",
         "Select units types for different data you will enter in Kelvaro."},
        {"VXHealthTransferView", "introTitle3", "Health App", "introDesc3",
         "Do you want to share data with Apple's Health App?"},
        {"VXCountCaloriesView", "introTitle4", "Burned Calories", "introDesc4",
         "Do you want to show burned calories during your workout?"},
        {"VXNotificationView", "introTitle5", "Notifications", "introDesc5",
         "If you are planning to use rest timer and get notified about finished countdwon, you should enable "
         "notifications for Kelvaro."},
        {"VXFinishView", "introTitle6", "Congratulations!", "introDesc6",
         "Setup complete!\n Remember, you can always change all settings at some point later."},
        {"VXConvertUnitView", "introTitle2", "Select units", "introConvertDesc2",
         "We added new feature for unit conversion.\n\nIn order to use it we need to prepare your existing "
         "data.\n\nPlease select units you are curently using carefully, as all your old data will be "
         "converted "
         "according to your selection."},
    };
    return texts[static_cast<int>(kind)];
}

bool asksYesOrNo(Kind kind) {
    // HealthTransfer, CountCalories and Notification ask Yes or No.
    return kind == Kind::HealthTransfer || kind == Kind::CountCalories || kind == Kind::Notification;
}

bool hasContinue(Kind kind) {
    // CountCalories and Notification have Continue as well as Yes and No, HealthTransfer has only
    // Yes and No, and Finish has only Done.
    return kind != Kind::HealthTransfer && kind != Kind::Finish;
}

constexpr double kTop = 40;
constexpr double kButtonsBottom = 60;
constexpr double kFadeDuration = 0.3;

}  // namespace

VXIntroPageView::VXIntroPageView(Kind kind, platform::Rect frame) : platform::View(frame), kind_(kind) {}

std::shared_ptr<VXIntroPageView> VXIntroPageView::create(Kind kind, platform::Rect frame) {
    auto page = std::make_shared<VXIntroPageView>(kind, frame);
    // Runs after make_shared because makeButton needs weak_from_this, which is empty while the
    // constructor runs.
    page->setupPage();
    return page;
}

std::string VXIntroPageView::typeName() const {
    return textsOf(kind_).typeName;
}

void VXIntroPageView::setupPage() {
    configure();
    localization();
}

void VXIntroPageView::configure() {
    titleLabel_ = platform::Label::create();
    titleLabel_->setFont(KVStyle::regularFontWithSize(30, true));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    descriptionLabel_ = platform::Label::create();
    descriptionLabel_->setFont(KVStyle::lightFontWithSize(15, true));
    descriptionLabel_->setTextAlignment(platform::TextAlignment::Center);
    descriptionLabel_->setNumberOfLines(0);
    // Only SelectUnit gets this theme handling; every other kind, ConvertUnit included, gets
    // orange labels.
    const bool unitPage = kind_ == Kind::SelectUnit;
    if (!unitPage) {
        titleLabel_->setTextColor(KVStyle::orangeColor());
        descriptionLabel_->setTextColor(KVStyle::orangeColor());
    } else if (KVStyle::checkIfDarkTheme()) {
        // The units page keeps the labels' own black in the light theme.
        titleLabel_->setTextColor(KVStyle::navigationBarTitleColor());
        descriptionLabel_->setTextColor(KVStyle::navigationBarTitleColor());
    }
    addSubview(titleLabel_);
    addSubview(descriptionLabel_);
    if (hasContinue(kind_)) {
        buttonContinue_ = makeButton("Continue", &VXIntroPageView::buttonContinueClick);
    }
    if (asksYesOrNo(kind_)) {
        buttonYes_ = makeButton("Yes", &VXIntroPageView::pressedButtonYes);
        buttonNo_ = makeButton("No", &VXIntroPageView::pressedButtonNo);
        if (buttonContinue_) {
            // On pages that also ask Yes or No, Continue stays invisible until
            // showContinueInsteadOfAnswers fades it in.
            buttonContinue_->setAlpha(0);
        }
    }
    if (kind_ == Kind::Finish) {
        finishButton_ = makeButton("Done", &VXIntroPageView::finishButtonClick);
    }
}

std::shared_ptr<platform::Button> VXIntroPageView::makeButton(const std::string& key,
                                                              void (VXIntroPageView::*action)()) {
    auto button = platform::Button::create(platform::ButtonType::Custom);
    // The key serves both as the localization key and as its fallback text.
    button->setTitle(platform::LocalizedUI(key, key), platform::ControlStateNormal);
    button->setTitleColor(KVStyle::orangeColor(), platform::ControlStateNormal);
    button->titleLabel()->setFont(KVStyle::regularFontWithSize(15, true));
    button->setBorderColor(KVStyle::orangeColor());
    button->setBorderWidth(1);
    button->setCornerRadius(4);
    button->setClipsToBounds(true);
    // Holds the page weakly so that the page, its button and this closure form no cycle; a tap
    // after the page is released does nothing.
    button->addAction(platform::ControlEvent::TouchUpInside, [weak = weak_from_this(), action] {
        if (auto self = std::static_pointer_cast<VXIntroPageView>(weak.lock())) {
            ((*self).*action)();
        }
    });
    addSubview(button);
    return button;
}

void VXIntroPageView::localization() {
    const PageTexts& texts = textsOf(kind_);
    titleLabel_->setText(platform::LocalizedUI(texts.titleKey, texts.title));
    descriptionLabel_->setText(platform::LocalizedUI(texts.descriptionKey, texts.description));
}

platform::Rect VXIntroPageView::contentArea() const {
    const double top = descriptionLabel_->frame().maxY() + 10;
    const double bottom = bounds().height() - kButtonsBottom - 40;
    // For example, with a height of 600 and the description ending at 200, the area starts at 210,
    // ends at 500 and is 290 high; the height never goes below 0.
    return platform::Rect::make(0, top, bounds().width(), std::max(0.0, bottom - top));
}

void VXIntroPageView::layoutSubviews() {
    const double width = bounds().width();
    const double titleHeight =
        std::ceil(platform::TextMeasurer::sizeOfText(titleLabel_->text(), titleLabel_->font(), width).height);
    titleLabel_->setFrame(platform::Rect::make(0, kTop, width, titleHeight));
    // The description is inset 10 on each side.
    const double descriptionWidth = width - 20;
    const double descriptionHeight =
        std::ceil(platform::TextMeasurer::sizeOfText(descriptionLabel_->text(), descriptionLabel_->font(),
                                                     descriptionWidth)
                      .height);
    descriptionLabel_->setFrame(
        platform::Rect::make(10, titleLabel_->frame().maxY() + 20, descriptionWidth, descriptionHeight));
    // The button row's top sits kButtonsBottom plus one scaled button height above the bottom.
    const double y = bounds().height() - kButtonsBottom - KVStyle::scaleValue(30);
    const double height = KVStyle::scaleValue(30);
    if (buttonYes_) {
        const double row = KVStyle::scaleValue(160);
        // Centres a row of scaled width 160, with Yes at its left edge and No flush with its right
        // edge. With scaled values equal to their input and a width of 320, Yes is at 80 and No at
        // 190. buttonNo_ exists whenever buttonYes_ does.
        const double left = (width - row) / 2;
        buttonYes_->setFrame(platform::Rect::make(left, y, KVStyle::scaleValue(50), height));
        buttonNo_->setFrame(
            platform::Rect::make(left + row - KVStyle::scaleValue(50), y, KVStyle::scaleValue(50), height));
    }
    if (buttonContinue_) {
        const double buttonWidth = KVStyle::scaleValue(100);
        // When Yes and No exist, Continue sits one button height plus 10 above them.
        const double continueY = buttonYes_ ? y - height - 10 : y;
        buttonContinue_->setFrame(
            platform::Rect::make((width - buttonWidth) / 2, continueY, buttonWidth, height));
    }
    if (finishButton_) {
        const double buttonWidth = KVStyle::scaleValue(90);
        finishButton_->setFrame(platform::Rect::make((width - buttonWidth) / 2, y, buttonWidth, height));
    }
}

void VXIntroPageView::showContinueInsteadOfAnswers() {
    // Expects all three buttons, so it applies only to CountCalories and Notification pages.
    platform::View::animate(kFadeDuration, [this] {
        buttonYes_->setAlpha(0);
        buttonNo_->setAlpha(0);
        buttonContinue_->setAlpha(1);
    });
}

template <typename Call>
void VXIntroPageView::tell(Call call) {
    // Without a live delegate the tap is ignored.
    if (auto listener = delegate.lock()) {
        call(*listener);
    }
}

void VXIntroPageView::buttonContinueClick() {
    tell([this](VXIntroPageViewDelegate& listener) {
        switch (kind_) {
            case Kind::Welcome:
                listener.welcomeViewDidSelectNext(*this);
                break;
            case Kind::SelectUnit:
                listener.selectUnitViewDidSelectNext(*this);
                break;
            case Kind::CountCalories:
                listener.countCaloriesViewDidDidSelectNext(*this);
                break;
            case Kind::Notification:
                listener.notificationViewDidSelectNext(*this);
                break;
            case Kind::ConvertUnit:
                listener.convertUnitViewDidSelectNext(*this);
                break;
            // HealthTransfer and Finish pages have no Continue button.
            default:
                break;
        }
    });
}

void VXIntroPageView::pressedButtonYes() {
    tell([this](VXIntroPageViewDelegate& listener) {
        if (kind_ == Kind::HealthTransfer) {
            listener.healthTransferViewDidSelectYes(*this);
        } else if (kind_ == Kind::CountCalories) {
            listener.countCaloriesViewDidSelectYes(*this);
        } else {
            // Notification is the only other kind with a Yes button.
            listener.notificationViewDidSelectYes(*this);
        }
    });
}

void VXIntroPageView::pressedButtonNo() {
    tell([this](VXIntroPageViewDelegate& listener) {
        if (kind_ == Kind::HealthTransfer) {
            listener.healthTransferViewDidSelectNo(*this);
        } else if (kind_ == Kind::CountCalories) {
            listener.countCaloriesViewDidSelectNo(*this);
        } else {
            listener.notificationViewDidSelectNo(*this);
        }
    });
}

void VXIntroPageView::finishButtonClick() {
    tell([this](VXIntroPageViewDelegate& listener) { listener.finishViewDidSelectFinish(*this); });
}
