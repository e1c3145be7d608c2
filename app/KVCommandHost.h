#pragma once

#include <memory>

class KVHeldScreens;
class RZCSVParser;
namespace platform {
class ViewController;
}

// What the URL commands need of the application: whether its launch has finished, the support
// mail, its own connection for the LOG column batch, the exercise loader, and the tab controller
// over which the questionnaire, the conversion and the fitness test are shown and held.
class KVCommandHost {
public:
    virtual ~KVCommandHost() = default;

    virtual bool hasFinishedLaunching() = 0;
    virtual void mailSQL() = 0;
    virtual void openDB() = 0;
    virtual void closeDB() = 0;
    // Whether the LOG column batch ran.
    [[nodiscard]] virtual bool alterTablesDBversion5() = 0;
    // None before the start-up has made it.
    virtual RZCSVParser* exerciseLoader() = 0;

    virtual std::shared_ptr<platform::ViewController> tabBarController() = 0;
    virtual KVHeldScreens& heldScreens() = 0;
};
