#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Color.h"
#include "platform/ui/ViewController.h"

namespace platform {

enum class FormSheetTransitionStyle {
    SlideFromTop,
    SlideFromBottom,
    SlideFromLeft,
    SlideFromRight,
    Fade,
    Bounce,
    None
};

// Shows a controller in a sheet of a given size, centred over a dimmed background that covers
// the window (on phones too), with a shadow. The presenter is itself presented over full screen,
// so the screens below stay as they are; the shown controller is its child, so it may close the
// sheet with its own dismissViewController. The background's look is shared by every sheet.
class FormSheetPresenter : public ViewController {
public:
    // Posted with the presenter (std::shared_ptr<FormSheetPresenter>) as object when a sheet goes
    // away, whichever way it is closed: just before, and once it has gone.
    static constexpr const char* willDismissNotification = "FormSheetWillDismissNotification";
    static constexpr const char* didDismissNotification = "FormSheetDidDismissNotification";

    struct BackgroundAppearance {
        Color color = Color::white(0, 0.5);
        // Kept for the page, which may blur what lies under the background by the radius.
        bool blurEffect = false;
        double blurRadius = 2;
    };
    // The look of the background of sheets loaded from now on.
    static BackgroundAppearance& backgroundAppearance();
    // The look this sheet's background took when it was loaded.
    const BackgroundAppearance& background() const { return background_; }

    FormSheetPresenter(Size size, std::shared_ptr<ViewController> controller);
    static std::shared_ptr<FormSheetPresenter> create(Size size, std::shared_ptr<ViewController> controller);
    std::string className() const override { return "FormSheetPresenter"; }

    // The topmost sheet shown in the key window, or null.
    static std::shared_ptr<FormSheetPresenter> topmostFormSheet();

    const std::shared_ptr<ViewController>& presentedFormSheetViewController() const { return content_; }
    void setShadowRadius(double radius);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);
    // Off unless set: a tap on the background outside the sheet closes it.
    bool shouldDismissOnBackgroundViewTap() const { return dismissOnBackgroundTap_; }
    void setShouldDismissOnBackgroundViewTap(bool dismisses) { dismissOnBackgroundTap_ = dismisses; }
    // On unless cleared; otherwise the sheet's top stands 66 points down.
    void setShouldCenterVertically(bool centers);
    FormSheetTransitionStyle transitionStyle() const { return transition_; }
    void setTransitionStyle(FormSheetTransitionStyle style) { transition_ = style; }
    bool isAnimated() const { return animated_; }

    // The completion runs on the main loop once the sheet is shown.
    void presentFromViewController(const std::shared_ptr<ViewController>& presenting, bool animated,
                                   std::function<void()> completion = {});
    // Closes the sheet and what it presents; the completion runs once they have gone.
    void dismiss(bool animated, std::function<void()> completion = {});

    // Where the sheet stands: centred horizontally; vertically centred (or 66 points down) in
    // the part of the background above the keyboard while one is shown.
    Rect formSheetFrame() const;
    // Moves the sheet to formSheetFrame().
    void placeFormSheet();
    // A tap on the background at the location in its coordinates.
    void backgroundTapped(Point location);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // The shown controller's.
    unsigned supportedInterfaceOrientations() const override;

private:
    void applySheetLook();
    void postWillDismiss();

    std::shared_ptr<ViewController> content_;
    Size size_;
    double shadowRadius_ = 3;
    double cornerRadius_ = 6;
    bool dismissOnBackgroundTap_ = false;
    bool centersVertically_ = true;
    FormSheetTransitionStyle transition_ = FormSheetTransitionStyle::SlideFromTop;
    bool animated_ = false;
    bool willDismissPosted_ = false;
    BackgroundAppearance background_;
    std::shared_ptr<View> sheet_;
};

}  // namespace platform
