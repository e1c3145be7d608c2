#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/components/IntroViewDelegate.h"
#include "platform/graphics/Geometry.h"
#include "settings/VXIntroPageViewDelegate.h"

namespace platform {
class IntroView;
class View;
class ViewController;
}  // namespace platform

// What the set-up wizard and the conversion introduction share: their pages in a paged
// introduction over the root controller's view (a bordered card over a dimmed screen on
// tablets), moved only by the page buttons, and a completion run once when Done has faded them out.
class VXWelcomeController : public VXIntroPageViewDelegate,
                            public platform::IntroViewDelegate,
                            public std::enable_shared_from_this<VXWelcomeController> {
public:
    static constexpr double kCardWidth = 665;
    static constexpr double kCardHeight = 500;

    explicit VXWelcomeController(std::shared_ptr<platform::ViewController> rootViewController);
    virtual ~VXWelcomeController() = default;

    virtual void show() = 0;
    void setCompletionBlock(std::function<void()> block) { completionBlock = std::move(block); }
    bool isShown() const;

    void finishViewDidSelectFinish(VXIntroPageView&) override;
    void introDidFinish(platform::IntroView&) override;

    std::shared_ptr<platform::ViewController> rootViewController;
    std::function<void()> completionBlock;
    std::shared_ptr<platform::IntroView> welcomeView;
    std::shared_ptr<platform::View> backgroundView;

protected:
    // The frame a page takes: the card on tablets, the root view's bounds on phones.
    platform::Rect pageFrame() const;
    void presentPages(const std::vector<std::shared_ptr<platform::View>>& pages);
    void nextPage();

private:
    bool finished_ = false;
};
