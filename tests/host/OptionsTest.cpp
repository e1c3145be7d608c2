/*
 * Tests Options::parse, which reads a command line into an Options value. Each option takes the
 * next argument as its value, while --help and -h take none and may stand anywhere. With no
 * arguments the defaults hold, and each bad command line throws std::invalid_argument whose what()
 * text is checked word for word.
 */
#include "host/Options.h"

#include <gtest/gtest.h>

TEST(OptionsTest, DefaultsWithoutArguments) {
    const Options options = Options::parse({});
    EXPECT_EQ(options.edition, "velde");
    EXPECT_EQ(options.device, "phone");
    EXPECT_TRUE(options.dataDirectory.empty());
    EXPECT_EQ(options.port, 8080);
    EXPECT_EQ(options.language, "");
    EXPECT_FALSE(options.openURL);
}

TEST(OptionsTest, ReadsEveryOption) {
    const Options options =
        Options::parse({"--edition", "ninfa-ostra", "--device", "tablet", "--data-dir", "/tmp/k", "--port",
                        "0", "--language", "de", "--open-url", "kelvaro://log", "--keychain-dir", "/tmp/kc",
                        "--cloud-dir", "/tmp/cloud"});
    EXPECT_EQ(options.edition, "ninfa-ostra");
    EXPECT_EQ(options.device, "tablet");
    EXPECT_EQ(options.dataDirectory, "/tmp/k");
    // Port 0 is accepted; with -1 and 65536 refused below, the accepted ports run from 0 to 65535.
    EXPECT_EQ(options.port, 0);
    EXPECT_EQ(options.language, "de");
    EXPECT_EQ(options.openURL, "kelvaro://log");
    EXPECT_EQ(options.keychainDirectory, "/tmp/kc");
    EXPECT_EQ(options.cloudDirectory, "/tmp/cloud");
    EXPECT_FALSE(options.help);
}

TEST(OptionsTest, HelpNeedsNoValueAndMayStandAnywhere) {
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"-h"}, {"--port", "0", "--help"}, {"--help", "--device", "tablet"}}) {
        // Printing the first argument tells which command line failed.
        EXPECT_TRUE(Options::parse(arguments).help) << arguments.front();
    }
    // Parsing goes on after --help, so the device that follows it is still read.
    EXPECT_EQ(Options::parse({"--help", "--device", "tablet"}).device, "tablet");
    EXPECT_NE(Options::usage().find("--help"), std::string::npos);
}

TEST(OptionsTest, RefusesWrongCommandLines) {
    // Each case pairs a command line with the exact what() it must throw: an unknown option, an
    // option with no value, unknown edition and device names, and ports that are not a number,
    // have trailing characters, are negative, are 65536, or are empty.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--colour", "red"}, "unknown option --colour"},
        {{"--port"}, "missing value for --port"},
        {{"--edition", "gold"}, "unknown edition gold"},
        {{"--device", "watch"}, "unknown device watch"},
        {{"--port", "http"}, "invalid port http"},
        {{"--port", "80x"}, "invalid port 80x"},
        {{"--port", "-1"}, "invalid port -1"},
        {{"--port", "65536"}, "invalid port 65536"},
        {{"--port", ""}, "invalid port "},
    };
    for (const auto& [arguments, problem] : cases) {
        try {
            Options::parse(arguments);
            // Reached only if parse returned; an exception of another type escapes the loop and
            // fails the test.
            ADD_FAILURE() << "accepted: " << problem;
        } catch (const std::invalid_argument& error) {
            EXPECT_EQ(error.what(), problem);
        }
    }
}
