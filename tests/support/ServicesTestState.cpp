#include <gtest/gtest.h>

#include "platform/services/CloudDrive.h"
#include "platform/services/DeviceOutputs.h"
#include "platform/services/ExternalApplications.h"
#include "platform/services/HTTPClient.h"
#include "platform/services/HealthStore.h"
#include "platform/services/Keychain.h"
#include "platform/services/MailComposer.h"
#include "platform/services/Reachability.h"
#include "platform/services/SocialComposer.h"
#include "platform/services/StoreProductViewController.h"
#include "platform/services/StoreReview.h"
#include "platform/services/WatchSession.h"
#include "platform/ui/DeviceOrientationSensor.h"

namespace {

// The services keep some state for the whole process (the network, the chosen folders, the watch
// session, what was recorded), and so does the device's orientation. Before every test it is put back as a
// fresh installation has it, so no test depends on what ran before it.
class ServicesTestState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::Reachability::setReachable(true);
        platform::HTTPClient::resumeRequests();
        platform::Keychain::setFolder({});
        platform::CloudDrive::setContainerDirectory({});
        platform::WatchSession::defaultSession().reset();
        platform::MailComposer::setCanSendMail(true);
        platform::DeviceOutputs::clear();
        platform::ExternalApplications::clearQueries();
        platform::HealthStore::forgetWaitingRequests();
        platform::SocialComposer::clearQueries();
        platform::StoreProductViewController::clearLoads();
        platform::StoreReview::clearRecords();
        platform::DeviceOrientationSensor::setOrientation(platform::DeviceOrientation::Portrait);
    }
};

[[maybe_unused]] const bool servicesTestStateInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ServicesTestState);
    return true;
}();

}  // namespace
