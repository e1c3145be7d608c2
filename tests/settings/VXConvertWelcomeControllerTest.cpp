#include "SettingsScreenTest.h"

#include "core/BusyWaits.h"
#include "core/HeldWriteLock.h"
#include "core/KVDefaults.h"
#include "core/WriteFailure.h"
#include "platform/components/IntroView.h"
#include "settings/VXConvertWelcomeController.h"

namespace {

constexpr const char* kValueInPounds =
    "INSERT INTO LOG (log_id, exercise_musclegroup, weight) VALUES (1, 'Legs', '100');";

}  // namespace

// The conversion introduction over the Settings screen, for data kept in pounds and marked
// unconverted.
class VXConvertWelcomeControllerTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        SettingsScreenTest::SetUp();
        showSettings();
        KVDefaults::group().setString("UnitWeight", "Lb");
    }

    // LOG and SETTINGS as the case has them: the rows added, and the flag "converted" at NO.
    void useData(const std::string& statements) {
        execute("DELETE FROM LOG; DELETE FROM TRACKER; DROP TABLE IF EXISTS SETTINGS;");
        execute(
            "CREATE TABLE SETTINGS (id integer primary key, flag text, value integer);"
            "INSERT INTO SETTINGS (flag, value) VALUES ('converted', 0);" +
            statements);
    }

    std::shared_ptr<VXConvertWelcomeController> showIntroduction() {
        auto introduction = std::make_shared<VXConvertWelcomeController>(navigation_);
        introduction->show();
        settle();
        return introduction;
    }

    // The values of LOG and the flags, and whether SETTINGS is there.
    std::vector<std::string> data() const {
        auto kept = rows("SELECT weight FROM LOG ORDER BY log_id");
        for (const auto& row : rows("SELECT name FROM sqlite_master WHERE name = 'SETTINGS'")) {
            kept.push_back(row);
            for (const auto& flag : rows("SELECT flag, value FROM SETTINGS ORDER BY id")) {
                kept.push_back(flag);
            }
        }
        return kept;
    }

    static void dismiss(VXConvertWelcomeController& introduction) {
        introduction.welcomeView->removeFromSuperview();
    }
};

// Whatever Confirm finds, the last page comes only once the data is marked converted: a pass
// commits the flag with its values, data with nothing to convert is marked by itself. The mark
// never waits for Done, which may come after anything.
TEST_F(VXConvertWelcomeControllerTest, TheLastPageComesOnlyWithTheDataMarkedConverted) {
    const struct {
        const char* name;
        const char* rows;
        std::vector<std::string> converted;
    } cases[] = {
        {"nothing to convert", "", {"SETTINGS", "converted|1"}},
        {"a value to convert", kValueInPounds, {"45.359237", "SETTINGS", "converted|1"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        useData(testCase.rows);
        const auto introduction = showIntroduction();

        introduction->convertAction();
        advance(1);

        EXPECT_EQ(introduction->welcomeView->currentPageIndex(), 1);
        EXPECT_EQ(data(), testCase.converted);
        dismiss(*introduction);
    }
}

// Under a lock held elsewhere Confirm stops at its first refused statement: the person waits once,
// is told that nothing was saved and stays on the page, and the values and the flag stay.
TEST_F(VXConvertWelcomeControllerTest, AConfirmUnderAHeldLockWaitsOnceAndChangesNothing) {
    const struct {
        const char* name;
        HeldWriteLock::Readers readers;
        std::string rows;
    } cases[] = {
        {"reads shut out too", HeldWriteLock::Readers::ShutOut, kValueInPounds},
        {"a value to convert", HeldWriteLock::Readers::Admitted, kValueInPounds},
        {"no settings table", HeldWriteLock::Readers::Admitted,
         std::string(kValueInPounds) + "DROP TABLE SETTINGS;"},
        {"nothing to convert", HeldWriteLock::Readers::Admitted, ""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        useData(testCase.rows);
        const auto before = data();
        const auto introduction = showIntroduction();
        {
            const HeldWriteLock lock(databaseFile(), testCase.readers);
            ASSERT_TRUE(lock.isHeld());
            const BusyWaits waits;

            introduction->convertAction();
            settle();

            EXPECT_EQ(waits.count(), 1);
            EXPECT_EQ(statusMessage(), WriteFailure::kDefaultText);
            EXPECT_EQ(introduction->welcomeView->currentPageIndex(), 0);
            EXPECT_FALSE(introduction->hud);
        }
        EXPECT_EQ(data(), before);
        dismiss(*introduction);
        advance(10);
    }
}
