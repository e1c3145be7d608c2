/*
 * Decides a load at once from reachability, the stored fail switch and the identifier, records it,
 * then applies the result on the main loop by setting loaded_ and redrawing. showProduct shows
 * loading, the product or the error according to loaded_. It is called both from that posted block
 * and from viewDidLoad, and it returns early until the label exists. So whichever of the two runs
 * later shows the result, in either order.
 */
#include "platform/services/StoreProductViewController.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Reachability.h"
#include "platform/services/RecordList.h"
#include "platform/services/ServiceStateFile.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

constexpr const char* kLoadsFail = "loadsFail";
constexpr double kBarHeight = 64;

const ServiceStateFile& stateFile() {
    static const ServiceStateFile file("StoreProductSheet");
    return file;
}

RecordList<StoreProductLoad>& recordedLoads() {
    static RecordList<StoreProductLoad> loads;
    return loads;
}

}  // namespace

std::shared_ptr<StoreProductViewController> StoreProductViewController::create() {
    return std::make_shared<StoreProductViewController>(Passkey{});
}

bool StoreProductViewController::loadsFail() {
    const Dictionary state = stateFile().read();
    const auto found = state.find(kLoadsFail);
    // Reads the key directly rather than through ServiceStateFile::flag, so a missing key means
    // loads succeed.
    return found != state.end() && found->second.boolValue();
}

void StoreProductViewController::setLoadsFail(bool fail) {
    stateFile().setFlag(kLoadsFail, fail);
}

std::vector<StoreProductLoad> StoreProductViewController::loads() {
    return recordedLoads().all();
}

void StoreProductViewController::clearLoads() {
    recordedLoads().clear();
}

void StoreProductViewController::loadProductWithItemIdentifier(const std::string& itemIdentifier,
                                                               LoadCompletion completion) {
    // Kept for showProduct, which shows it once the load succeeds.
    itemIdentifier_ = itemIdentifier;
    // An empty identifier fails even when the network is reachable and loads are not switched to
    // failing.
    const bool loaded = Reachability::isReachable() && !loadsFail() && !itemIdentifier.empty();
    recordedLoads().add({itemIdentifier, loaded, Clock::now()});
    std::weak_ptr<StoreProductViewController> weak =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    // Holds the controller weakly so a closed sheet is not kept alive; the completion still runs
    // when the controller is gone.
    RunLoop::main().post([weak, loaded, completion = std::move(completion)] {
        if (auto self = weak.lock()) {
            self->loaded_ = loaded;
            self->showProduct();
        }
        if (completion) {
            completion(loaded,
                       loaded ? std::nullopt : std::optional<std::string>("Cannot connect to the store"));
        }
    });
}

void StoreProductViewController::done() {
    if (auto delegate = delegate_.lock()) {
        // With no delegate left, the sheet dismisses itself.
        delegate->productViewControllerDidFinish(*this);
    } else {
        dismissViewController(true);
    }
}

void StoreProductViewController::viewDidLoad() {
    view()->setBackgroundColor(Color::rgb(1, 1, 1));
    auto bar = NavigationBar::create();
    auto item = std::make_shared<NavigationItem>();
    item->setTitle(LocalizedSystem("Store"));
    std::weak_ptr<StoreProductViewController> weak =
        std::static_pointer_cast<StoreProductViewController>(shared_from_this());
    // The action holds the controller weakly, so the action does not keep the controller alive.
    item->setRightBarButtonItem(BarButtonItem::withSystemItem(BarButtonSystemItem::Done, [weak] {
        if (auto self = weak.lock()) {
            self->done();
        }
    }));
    bar->setItems({item});
    view()->addSubview(bar);
    productLabel_ = Label::create();
    productLabel_->setNumberOfLines(0);
    productLabel_->setTextAlignment(TextAlignment::Center);
    view()->addSubview(productLabel_);
    showProduct();
}

void StoreProductViewController::viewWillLayoutSubviews() {
    const Rect bounds = view()->bounds();
    // front() is the bar, added first in viewDidLoad; it sits below a strip 20 high and is 44
    // high. For a width of 375, the label gets x 16 and width 343, from y 64 down.
    view()->subviews().front()->setFrame(Rect::make(0, 20, bounds.width(), kBarHeight - 20));
    productLabel_->setFrame(Rect::make(16, kBarHeight, bounds.width() - 32, bounds.height() - kBarHeight));
}

void StoreProductViewController::showProduct() {
    if (!productLabel_) {
        return;
    }
    // An unset loaded_ means no load has finished yet.
    if (!loaded_) {
        productLabel_->setText(LocalizedSystem("Loading\u2026"));
    } else if (*loaded_) {
        productLabel_->setText(LocalizedSystem("Apps by the maker") + "\n" + itemIdentifier_);
    } else {
        productLabel_->setText(LocalizedSystem("Cannot connect to the store"));
    }
}

}  // namespace platform
