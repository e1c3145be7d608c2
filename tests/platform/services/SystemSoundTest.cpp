/*
 * Checks the sound, haptic and speech services by reading the records they leave in DeviceOutputs,
 * not by producing real output. Every test begins from a fresh installation with that record
 * emptied, so counts and sequence numbers cover only the test's own calls.
 */
#include <gtest/gtest.h>

#include "platform/services/DeviceOutputs.h"
#include "platform/services/NotificationFeedbackGenerator.h"
#include "platform/services/SpeechSynthesizer.h"
#include "platform/services/SystemSound.h"
#include "support/TestEnvironment.h"

namespace {

using platform::DeviceOutputs;
using platform::SystemSound;

class SystemSoundTest : public FreshInstallation {
protected:
    // The record is cleared after the base setup, so that since(0) and ofKind return only what
    // this test's calls produced.
    void SetUp() override {
        FreshInstallation::SetUp();
        DeviceOutputs::clear();
    }
};

TEST_F(SystemSoundTest, BundledSoundsKeepTheirPhoneNameAndPlayAsRecords) {
    // The plain name "default" is looked up alongside the two .m4a names, and each of them must
    // resolve to a .wav file of more than 1000 bytes. The name that is asked for therefore differs
    // from the file on disk.
    for (const char* name : {"beepbeep3.m4a", "plank-signal.m4a", "default"}) {
        const auto file = SystemSound::resourceFile(name);
        ASSERT_TRUE(file) << name;
        EXPECT_EQ(file->extension(), ".wav");
        EXPECT_GT(std::filesystem::file_size(*file), 1000u);
    }
    const auto beep = SystemSound::createSystemSoundForResource("beepbeep3.m4a");
    ASSERT_TRUE(beep);
    SystemSound::playAlertSound(*beep);
    SystemSound::playSystemSound(SystemSound::vibrate);
    SystemSound::disposeSystemSound(*beep);
    // A disposed sound plays nothing: the record ends up with two entries, the alert sound and the
    // vibration, and none for this call.
    SystemSound::playSystemSound(*beep);

    const auto outputs = DeviceOutputs::since(0);
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].kind, "sound");
    EXPECT_EQ(outputs[0].details.at("name"), "beepbeep3.m4a");
    EXPECT_EQ(outputs[0].details.at("alert"), "yes");
    EXPECT_EQ(outputs[1].kind, "vibration");
    EXPECT_LT(outputs[0].sequence, outputs[1].sequence);
    // since(n) returns only the records that come strictly after sequence n. Passing the first
    // record's sequence leaves just the vibration.
    EXPECT_EQ(DeviceOutputs::since(outputs[0].sequence).size(), 1u);
}

TEST_F(SystemSoundTest, MissingSoundsAndNamesThatLeaveTheFolderFindNothing) {
    // A name that is absent, climbs out with "..", is absolute, is empty or starts with a dot
    // gives nothing from both lookups.
    for (const char* name : {"missing.m4a", "../web/index.html", "/etc/passwd", "", ".hidden"}) {
        EXPECT_FALSE(SystemSound::resourceFile(name)) << name;
        EXPECT_FALSE(SystemSound::createSystemSoundForResource(name)) << name;
    }
}

TEST_F(SystemSoundTest, HapticsAndSpeechAreRecordedForThePage) {
    platform::NotificationFeedbackGenerator generator;
    generator.prepare();
    generator.notificationOccurred(platform::NotificationFeedbackType::Warning);
    // A notification uses up the earlier prepare(). The warning is recorded with prepared "yes"
    // and the error that follows with "no".
    EXPECT_FALSE(generator.isPrepared());
    generator.notificationOccurred(platform::NotificationFeedbackType::Error);

    platform::SpeechSynthesizer synthesizer;
    // Stopping while nothing is being spoken still adds one speechStopped record, as the final
    // check counts.
    synthesizer.stopSpeakingAtBoundary(platform::SpeechBoundary::Immediate);
    synthesizer.speakUtterance({"Rest is over", platform::SpeechSynthesisVoice::voiceWithLanguage("en-AU")});
    // A language tag that holds a space and a semicolon gives no voice at all.
    EXPECT_FALSE(platform::SpeechSynthesisVoice::voiceWithLanguage("en GB; rm"));

    const auto haptics = DeviceOutputs::ofKind("haptic");
    ASSERT_EQ(haptics.size(), 2u);
    EXPECT_EQ(haptics[0].details.at("type"), "warning");
    EXPECT_EQ(haptics[0].details.at("prepared"), "yes");
    EXPECT_EQ(haptics[1].details.at("prepared"), "no");
    const auto speech = DeviceOutputs::ofKind("speech");
    ASSERT_EQ(speech.size(), 1u);
    EXPECT_EQ(speech[0].details.at("text"), "Rest is over");
    EXPECT_EQ(speech[0].details.at("language"), "en-AU");
    EXPECT_EQ(DeviceOutputs::ofKind("speechStopped").size(), 1u);
}

}  // namespace
