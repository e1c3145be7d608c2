/*
 * Tests the main bundle's string lookup and resource paths against JSON string tables written
 * under a resources folder of the test's own. The fixture points FileLocations at that folder and
 * writes one table per language and table name. Each test sets the system languages through Locale
 * and reads text through LocalizedUI or LocalizedCatalogue. The cases cover the order of fallback,
 * the AppleLanguages default taking effect only after a reset, tables kept until
 * reloadStringTables, and resource names that would leave the folder.
 */
#include "platform/foundation/Bundle.h"

#include <fstream>

#include "platform/foundation/FileLocations.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

// String tables of a resources folder of the test's own.
class BundleTest : public FreshInstallation {
protected:
    void SetUp() override {
        FreshInstallation::SetUp();
        resources = dataDirectory() / "resources";
        // Set before the tables are written, so every lookup in these tests reads from this
        // folder.
        FileLocations::setResourcesDirectory(resources);
        writeTable("en", "UI", R"({"Superset": "Superset", "Shared": "Shared"})");
        writeTable("de", "UI", R"({"Superset": "Supersatz", "Save": "Sichern"})");
        writeTable("zh", "UI", R"({"Save": "保存"})");
        writeTable("zh-Hans", "UI", R"({"Cancel": "取消"})");
        writeTable("en", "Localizable", R"({"squatN": "Squat", "count": 3})");
        writeTable("de", "Localizable", R"({"squatN": "Kniebeuge"})");
    }

    void writeTable(const std::string& language, const std::string& table, const std::string& json) {
        const auto folder = resources / "strings" / language;
        std::filesystem::create_directories(folder);
        // Tables live at strings/<language>/<table>.json; the temporary stream closes at the end
        // of the statement, so the file is complete before the next lookup.
        std::ofstream(folder / (table + ".json")) << json;
    }

    std::filesystem::path resources;
};

struct Lookup {
    std::vector<std::string> languages;
    std::string key;
    std::string defaultText;
    std::string expected;
};

TEST_F(BundleTest, UITextComesFromThePreferredLanguageThenItsBaseThenEnglishThenTheDefault) {
    // Traced: "de-AT" has no table and falls to "de". "Shared" is missing in German, so English
    // wins over the call site's default. An unknown key gives the default, or the key when the
    // default is empty. "zh-Hans-TW" takes "Cancel" from zh-Hans and "Save" from zh. With {"fr",
    // "de"} the German table is not consulted, and "../de" is not taken as a folder.
    const std::vector<Lookup> lookups{
        {{"de"}, "Save", "Save", "Sichern"},
        {{"de-AT"}, "Save", "Save", "Sichern"},
        {{"de"}, "Superset", "", "Supersatz"},
        {{"de"}, "Shared", "Shared default", "Shared"},
        {{"de"}, "Missing", "Call site text", "Call site text"},
        {{"de"}, "Missing", "", "Missing"},
        {{"zh-Hans-TW"}, "Cancel", "Cancel", "取消"},
        {{"zh-Hans-TW"}, "Save", "Save", "保存"},
        {{"fr", "de"}, "Save", "Save", "Save"},
        {{"en"}, "Superset", "", "Superset"},
        {{"../de"}, "Save", "Save", "Save"},
    };
    for (const auto& lookup : lookups) {
        Locale::setSystemLanguages(lookup.languages);
        EXPECT_EQ(LocalizedUI(lookup.key, lookup.defaultText), lookup.expected)
            << lookup.languages.front() << " " << lookup.key;
    }
}

TEST_F(BundleTest, CatalogueTextFallsBackToTheKeyAndIgnoresNonTexts) {
    Locale::setSystemLanguages({"de"});
    EXPECT_EQ(LocalizedCatalogue("squatN"), "Kniebeuge");
    // "count" holds a number, not a string, so the catalogue treats it as missing and returns the
    // key.
    EXPECT_EQ(LocalizedCatalogue("count"), "count");
    EXPECT_EQ(LocalizedCatalogue("benchN"), "benchN");
}

TEST_F(BundleTest, ChosenLanguagesInTheStandardDefaultsWinFromTheNextStart) {
    EXPECT_EQ(LocalizedUI("Save", "Save"), "Save");
    // The stored choice does not change lookups at once; German applies only after
    // UserDefaults::resetAll, which the test uses as the next start.
    UserDefaults::standardUserDefaults().setObject("AppleLanguages", List{"de-DE", "en"});
    EXPECT_EQ(LocalizedUI("Save", "Save"), "Save");
    UserDefaults::resetAll();
    EXPECT_EQ(LocalizedUI("Save", "Save"), "Sichern");
}

TEST_F(BundleTest, ReloadReadsChangedTables) {
    Locale::setSystemLanguages({"de"});
    EXPECT_EQ(LocalizedUI("Save", "Save"), "Sichern");
    // The new table is on disk, but the old text stays until the reload, so lookups are served
    // from tables read earlier.
    writeTable("de", "UI", R"({"Save": "Speichern"})");
    EXPECT_EQ(LocalizedUI("Save", "Save"), "Sichern");
    Bundle::main().reloadStringTables();
    EXPECT_EQ(LocalizedUI("Save", "Save"), "Speichern");
}

TEST_F(BundleTest, ResourcePathsStayInsideTheResourcesFolder) {
    std::ofstream(resources / "exercises.csv") << "1;2\n";
    auto& bundle = Bundle::main();
    EXPECT_EQ(bundle.pathForResource("exercises", "csv"), resources / "exercises.csv");
    // An empty extension takes the name as the whole file name.
    EXPECT_EQ(bundle.pathForResource("exercises.csv", ""), resources / "exercises.csv");
    EXPECT_FALSE(bundle.pathForResource("missing", "csv"));
    EXPECT_FALSE(bundle.pathForResource("../resources/exercises", "csv"));
    EXPECT_FALSE(bundle.pathForResource("..", ""));
    // A slash in the extension is refused, just as ".." in the name is.
    EXPECT_FALSE(bundle.pathForResource("strings", "/../exercises.csv"));
}

TEST_F(BundleTest, InfoDictionaryNamesTheEdition) {
    Bundle::main().setBundleIdentifier("com.example.kelvaro");
    const Dictionary info = Bundle::main().infoDictionary();
    // Cleared again at once, so the identifier doesn't carry into other tests through the shared
    // main bundle.
    Bundle::main().setBundleIdentifier("");
    EXPECT_EQ(info.at("CFBundleIdentifier"), Value("com.example.kelvaro"));
    EXPECT_EQ(info.at("CFBundleShortVersionString"), Value("1.0"));
    EXPECT_EQ(info.at("CFBundleVersion"), Value("1"));
    EXPECT_EQ(info.at("CFBundleName"), Value("Kelvaro"));
}

}  // namespace
