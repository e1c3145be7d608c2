#pragma once

#include <memory>
#include <string>
#include <vector>

#include "exercises/CatalogueScreenTest.h"

namespace platform {
class HealthObject;
}

// The statements handed to the watch and still waiting for it (user defaults left out), in order.
std::vector<std::string> queriesHandedToWatch();

// A fresh installation with the watch asleep, units Kg and Centimeter, a keychain of the test's
// own, health data whose body types (and workouts) are authorised, and helpers for TRACKER rows.
class BodyScreenTest : public CatalogueScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static void setUnits(const std::string& weight, const std::string& height);
    void insertValue(const std::string& column, const std::string& date, const std::string& value) const;
    // A body sample as another application saves it; its anchor.
    static void saveForeignBodyMass(double kilograms, double startSeconds,
                                    const std::string& source = "org.scale");
    static void saveForeignBodyFat(double fraction, double startSeconds);
    static std::vector<std::shared_ptr<platform::HealthObject>> bodyMassSamples();
    void tapBarButton(const std::shared_ptr<platform::BarButtonItem>& item);
};
