#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/services/StoreProductViewControllerDelegate.h"
#include "platform/ui/ViewController.h"

namespace platform {

class Label;

struct StoreProductLoad {
    std::string itemIdentifier;
    bool loaded = false;
    Date date;
};

// The store's product sheet. There is no store here: a load succeeds while the network is
// reachable and the store is not switched to failing (the panel, tests; kept in the data
// directory), and then shows the product's identifier; otherwise it fails with an error. Loads
// are recorded for the panel. The sheet's Done button tells the delegate.
class StoreProductViewController : public ViewController {
public:
    // loaded, the error of a failed load.
    using LoadCompletion = std::function<void(bool loaded, const std::optional<std::string>& error)>;

    static std::shared_ptr<StoreProductViewController> create();
    std::string className() const override { return "StoreProductViewController"; }

    void setDelegate(std::weak_ptr<StoreProductViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    // Loads the product whose store item identifier is itemIdentifier; the completion follows on
    // the main loop.
    void loadProductWithItemIdentifier(const std::string& itemIdentifier, LoadCompletion completion);
    // The Done button.
    void done();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

    static bool loadsFail();
    static void setLoadsFail(bool fail);
    static std::vector<StoreProductLoad> loads();
    static void clearLoads();

    struct Passkey {};
    explicit StoreProductViewController(Passkey) {}

private:
    void showProduct();

    std::weak_ptr<StoreProductViewControllerDelegate> delegate_;
    std::string itemIdentifier_;
    std::optional<bool> loaded_;
    std::shared_ptr<Label> productLabel_;
};

}  // namespace platform
