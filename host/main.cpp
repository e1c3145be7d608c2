/*
 * Starts the host process: installs signal handling before any other thread exists, parses
 * options, configures and locks the platform folders, launches the application with its delegate,
 * then runs the host server until the main run loop stops. Exit codes are 2 for bad options, 1 for
 * a place in the way, a folder in use or a server that fails to start, and 0 after a normal stop.
 */
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/Kelvaro2AppDelegate.h"
#include "host/ApplicationHost.h"
#include "host/DescriptorLimit.h"
#include "host/HostServer.h"
#include "host/Options.h"
#include "host/PlacesInTheWay.h"
#include "host/PlatformConfiguration.h"
#include "host/TerminationSignals.h"
#include "platform/foundation/FolderLock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"

namespace {

// What the application made ends here, in main, while every process-wide service it uses still
// runs: the background work it started first (never waiting on the network), then the delegate
// and the window with main's locals, the work still queued now.
void endApplication() {
    platform::Application::shared().terminate();
    Kelvaro2AppDelegate::endBackgroundWork();
    platform::RunLoop::main().reset();
}

}  // namespace

int main(int argc, char** argv) {
    // Constructed first so every later thread inherits the blocked signals; a signal only stops
    // the main run loop, which lets the shutdown steps below run.
    TerminationSignals signals([] { platform::RunLoop::main().stop(); });
    DescriptorLimit::raiseToHardLimit();
    Options options;
    try {
        options = Options::parse({argv + 1, argv + argc});
    } catch (const std::invalid_argument& problem) {
        std::cerr << "kelvaro: " << problem.what() << "\n" << Options::usage();
        return 2;
    }
    if (options.help) {
        std::cout << Options::usage();
        return 0;
    }
    PlatformConfiguration::apply(options);
    if (const auto inTheWay = PlacesInTheWay::reason()) {
        std::cerr << "kelvaro: " << *inTheWay << "\n";
        return 1;
    }
    // The locks live in main's scope, so the folders stay locked until main returns.
    std::vector<platform::FolderLock> folderLocks;
    if (const auto inUse = PlatformConfiguration::lockFolders(folderLocks)) {
        std::cerr << "kelvaro: " << inUse->string() << " is in use by another Kelvaro\n";
        return 1;
    }
    PlatformConfiguration::startServices();

    auto delegate = std::make_shared<Kelvaro2AppDelegate>();
    platform::Application::shared().setDelegate(delegate);
    platform::Application::shared().launch();
    ApplicationHost application(platform::Application::shared());
    application.setLaunchURL(options.openURL);
    application.setWindow(platform::Application::shared().window());
    application.setURLHandler([](const std::string& url) { platform::Application::shared().openURL(url); });

    std::optional<HostServer> server;
    try {
        server.emplace(application, PlatformConfiguration::webDirectory());
        server->start(options.port);
    } catch (const std::runtime_error& failure) {
        std::cerr << "kelvaro: " << failure.what() << "\n";
        // The application is already launched by now, so it is ended properly even on this error
        // exit.
        endApplication();
        return 1;
    }
    std::cout << "Kelvaro: " << server->address() << std::endl;
    platform::RunLoop::main().run();
    // After the run loop stops: stop serving first, then send the application to the background,
    // then end it.
    server->stop();
    platform::Application::shared().enterBackground();
    endApplication();
    return 0;
}
