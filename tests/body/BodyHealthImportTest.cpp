#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BodyScreenTest.h"
#include "app/Kelvaro2AppDelegate.h"
#include "body/BodyHealthImport.h"
#include "body/BodyViewController.h"
#include "core/FailingColumnRead.h"
#include "core/HeldWriteLock.h"
#include "core/KVDefaults.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/HealthObject.h"

using ::testing::ElementsAre;

namespace {

constexpr double kFirstMorning = 1.5e9;
constexpr double kDay = 86400;

// The two imports of body values: the application delegate's, with its anchors in the group
// defaults, and the Body Stats screen's own, with its anchors in the standard defaults.
class BodyHealthImportTest : public BodyScreenTest, public ::testing::WithParamInterface<bool> {
protected:
    bool screensOwn() const { return GetParam(); }
    platform::UserDefaults& anchors() const {
        return screensOwn() ? KVDefaults::standard() : KVDefaults::group();
    }
    void runImport() {
        if (!screensOwn()) {
            delegate_->checkNewWeightAndFat();
        } else if (body_) {
            body_->viewWillAppear(false);
        } else {
            body_ = std::make_shared<BodyViewController>();
            showStack({body_}, 5);
        }
        settle();
    }
    std::vector<std::string> weights() const {
        return rows("SELECT weight FROM TRACKER WHERE weight IS NOT NULL ORDER BY date");
    }
    static std::int64_t anchorOfWeight(std::size_t index) { return bodyMassSamples().at(index)->anchor(); }
    static void expectLastWeight(const std::optional<std::string>& expected) {
        EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), expected);
        EXPECT_EQ(KVDefaults::standard().stringForKey("lastWeight"), expected);
    }

    std::shared_ptr<BodyViewController> body_;
};

// A database that refuses every write leaves both anchors where they were: the next import
// brings every sample.
TEST_P(BodyHealthImportTest, ALockHeldDuringTheImportLeavesEverySampleForTheNext) {
    saveForeignBodyMass(80, kFirstMorning);
    saveForeignBodyFat(0.215, kFirstMorning);
    const auto lastWeightBefore = KVDefaults::group().stringForKey("lastWeight");
    {
        const HeldWriteLock lock(databaseFile());
        ASSERT_TRUE(lock.isHeld());
        runImport();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRACKER"), "0");
    EXPECT_EQ(anchors().integerForKey(BodyHealthImport::kWeightAnchorKey), 0);
    EXPECT_EQ(anchors().integerForKey(BodyHealthImport::kBodyFatAnchorKey), 0);
    EXPECT_EQ(KVDefaults::group().stringForKey("lastWeight"), lastWeightBefore);
    EXPECT_TRUE(queriesHandedToWatch().empty());

    runImport();
    EXPECT_THAT(rows("SELECT weight, body_fat FROM TRACKER ORDER BY tracker_id"),
                ElementsAre("80.000000|NULL", "NULL|21.5"));
    EXPECT_EQ(anchors().integerForKey(BodyHealthImport::kWeightAnchorKey), anchorOfWeight(0));
    EXPECT_GT(anchors().integerForKey(BodyHealthImport::kBodyFatAnchorKey), 0);
    expectLastWeight("80.000000");
}

// The anchor stops before the first sample that could not be stored; the next import brings it
// and the later ones again, and skips the one already stored.
TEST_P(BodyHealthImportTest, TheAnchorStopsBeforeTheFirstRefusedSample) {
    saveForeignBodyMass(80, kFirstMorning);
    saveForeignBodyMass(81, kFirstMorning + kDay);
    saveForeignBodyMass(82, kFirstMorning + 2 * kDay);
    execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON TRACKER WHEN NEW.weight = '81.000000' "
        "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END");
    runImport();
    EXPECT_THAT(weights(), ElementsAre("80.000000"));
    EXPECT_EQ(anchors().integerForKey(BodyHealthImport::kWeightAnchorKey), anchorOfWeight(0));
    expectLastWeight("80.000000");

    execute("DROP TRIGGER refuse");
    runImport();
    EXPECT_THAT(weights(), ElementsAre("80.000000", "81.000000", "82.000000"));
    EXPECT_EQ(anchors().integerForKey(BodyHealthImport::kWeightAnchorKey), anchorOfWeight(2));
    expectLastWeight("82.000000");
}

// A sample whose presence cannot be read (the read fails while writes go through) is not taken for
// a new one: it is not stored again and the anchor stays before it, so the next import brings it
// once more and finds it stored.
TEST_P(BodyHealthImportTest, ASampleWhosePresenceCannotBeReadIsNotStoredAgain) {
    saveForeignBodyMass(80, kFirstMorning);
    runImport();
    ASSERT_THAT(weights(), ElementsAre("80.000000"));
    // The anchor's save was lost: the store brings the sample again.
    anchors().setInteger(BodyHealthImport::kWeightAnchorKey, 0);
    {
        const FailingColumnRead failing(databaseFile(), "TRACKER", "weight");
        ASSERT_TRUE(failing.isActive());
        runImport();
    }
    EXPECT_THAT(weights(), ElementsAre("80.000000"));
    EXPECT_EQ(anchors().integerForKey(BodyHealthImport::kWeightAnchorKey), 0);

    runImport();
    EXPECT_THAT(weights(), ElementsAre("80.000000"));
    EXPECT_EQ(anchors().integerForKey(BodyHealthImport::kWeightAnchorKey), anchorOfWeight(0));
}

INSTANTIATE_TEST_SUITE_P(Imports, BodyHealthImportTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "BodyStatsScreen" : "Delegate"; });

}  // namespace
