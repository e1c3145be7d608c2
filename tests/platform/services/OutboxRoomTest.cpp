/*
 * Checks that a mail sent, a draft saved and a text shared by Message each fail cleanly on a small
 * mounted file system. Their folder there has some free room but less than the payload needs. Each
 * case must report the lack of space and leave no file behind. The helpers drive each flow through
 * its sheet and return the error text the delegate or completion handler received.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/services/ActivityType.h"
#include "platform/services/ActivityViewController.h"
#include "platform/services/MailComposer.h"
#include "platform/services/MailComposerDelegate.h"
#include "platform/ui/UITestDriver.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/SmallFileSystem.h"
#include "tests/platform/services/SheetFixture.h"

namespace {

namespace fs = std::filesystem;
using platform::MailComposer;
using platform::MailComposeResult;

class ErrorRecordingDelegate : public platform::MailComposerDelegate {
public:
    void mailComposeControllerDidFinishWithResultError(MailComposer& controller, MailComposeResult result,
                                                       const std::optional<std::string>& error) override {
        // Records only whether the last result was Failed, with its error, and dismisses the
        // sheet.
        failed = result == MailComposeResult::Failed;
        lastError = error;
        controller.dismissViewController(true);
    }

    bool failed = false;
    std::optional<std::string> lastError;
};

// The regular files below the folder, but the filler of the small file system.
std::vector<std::string> filesBelow(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename() != "filler") {
            // Paths are made relative to the folder so failure output stays short.
            files.push_back(entry.path().lexically_relative(folder).string());
        }
    }
    return files;
}

class OutboxRoomTest : public SheetFixture {
protected:
    // Composes a mail with a large attachment, then takes the choices; what the delegate was told.
    std::optional<std::string> mailFailure(const std::vector<std::string>& choices) {
        auto delegate = std::make_shared<ErrorRecordingDelegate>();
        auto composer = MailComposer::create();
        composer->setMailComposeDelegate(delegate);
        composer->setSubject("Kelvaro VELDE Database");
        // The kLarge attachment cannot fit in the free room the test leaves.
        composer->addAttachmentData(platform::Data(kLarge, 'd'), "application/octet-stream", "database.sql");
        window_->rootViewController()->presentViewController(composer, true);
        platform::RunLoop::main().runUntilIdle();
        // Choices are tapped in order, such as Cancel then Save Draft. The loop run afterwards
        // lets the write finish and the delegate be told.
        for (const auto& choice : choices) {
            EXPECT_TRUE(driver_->tapText(choice)) << choice;
        }
        platform::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(delegate->failed);
        return delegate->lastError;
    }

    // Shares a large text by Message; what the completion was told.
    std::optional<std::string> shareFailure() {
        std::optional<std::string> told;
        std::optional<bool> completed;
        auto sheet = platform::ActivityViewController::create(
            {platform::ActivityItem::withText(std::string(kLarge, 't'))});
        sheet->setCompletionWithItemsHandler(
            [&](const std::optional<std::string>&, bool done, const std::optional<std::string>& error) {
                completed = done;
                told = error;
            });
        window_->rootViewController()->presentViewController(sheet, true);
        platform::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(sheet->performActivity(platform::ActivityType::message));
        platform::RunLoop::main().runUntilIdle();
        // A share that could not be written completes with done false.
        EXPECT_EQ(completed, false);
        return told;
    }

    // 512 << 10 is 524288 bytes, four times the 128 KiB left free.
    static constexpr std::size_t kLarge = 512 << 10;
};

// A mail sent or saved and a share, each written into a folder with some room but not enough, fail
// for want of room and say so; nothing of them is left.
TEST_F(OutboxRoomTest, AMessageOrShareThatFindsSomeRoomButNotEnoughSaysThereIsNoRoom) {
    // Both mail flows write below the Mail folder and a share below Outbox, so each case mounts
    // the small file system there.
    const struct {
        const char* what;
        fs::path disk;
        std::function<std::optional<std::string>()> failure;
    } cases[] = {
        {"a mail sent", dataDirectory() / "Mail", [this] { return mailFailure({"Send"}); }},
        {"a draft saved", dataDirectory() / "Mail",
         [this] {
             return mailFailure({"Cancel", "Save Draft"});
         }},
        {"a share", dataDirectory() / "Outbox", [this] { return shareFailure(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A 1 MiB file system is mounted over the case's folder. Where mounting fails, the whole
        // test is skipped, later cases included.
        SmallFileSystem small(c.disk, 1 << 20);
        if (!small.isMounted()) {
            GTEST_SKIP() << "a file system cannot be mounted here";
        }
        // 128 KiB free lets writing of the 512 KiB payload begin but not finish, so the failure
        // comes partway through.
        small.leaveFree(128 << 10);
        const auto error = c.failure();
        ASSERT_TRUE(error);
        EXPECT_THAT(*error, testing::HasSubstr("No space left on device"));
        // The partly written file must have been removed.
        EXPECT_THAT(filesBelow(c.disk), testing::IsEmpty());
    }
}

}  // namespace
