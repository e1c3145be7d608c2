/*
 * Checks how locales are built from identifiers and how the system locale gets its region from the
 * environment's locale name. It also checks how languages chosen in the standard defaults reach
 * Locale::preferredLanguages and Locale::current. Tests that change the chosen languages end each
 * simulated start with UserDefaults::resetAll through startWithChosenLanguages. Choices made while
 * the program runs count only from that next start.
 */
#include "platform/foundation/Locale.h"
#include "platform/foundation/SystemLocale.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/LocaleData.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

using namespace platform;

namespace {

class LocaleTest : public FreshInstallation {};

struct LocaleFacts {
    std::string identifier;
    std::string languageCode;
    std::string countryCode;
    std::string measurementSystem;
    std::string decimalSeparator;
    int firstWeekday;
};

TEST_F(LocaleTest, FactsFollowLanguageAndCountry) {
    // Identifiers with a hyphenated part ("pt-BR", "zh-Hans_CN") still split into language and
    // country. A bare language ("de", "en") has an empty country but still gets full facts, so
    // "en" measures like "en_US".
    const std::vector<LocaleFacts> table{
        {"en_US", "en", "US", "U.S.", ".", 1},   {"en_GB", "en", "GB", "U.K.", ".", 2},
        {"de_DE", "de", "DE", "Metric", ",", 2}, {"de", "de", "", "Metric", ",", 2},
        {"fr_FR", "fr", "FR", "Metric", ",", 2}, {"en", "en", "", "U.S.", ".", 1},
        {"en_AU", "en", "AU", "Metric", ".", 2}, {"ar_EG", "ar", "EG", "Metric", ".", 7},
        {"pt-BR", "pt", "BR", "Metric", ",", 1}, {"zh-Hans_CN", "zh", "CN", "Metric", ".", 2},
    };
    for (const auto& facts : table) {
        const Locale locale = Locale::withIdentifier(facts.identifier);
        EXPECT_EQ(locale.identifier, facts.identifier);
        EXPECT_EQ(locale.languageCode, facts.languageCode) << facts.identifier;
        EXPECT_EQ(locale.countryCode, facts.countryCode) << facts.identifier;
        EXPECT_EQ(locale.measurementSystem, facts.measurementSystem) << facts.identifier;
        EXPECT_EQ(locale.decimalSeparator, facts.decimalSeparator) << facts.identifier;
        // The first weekday is read from LocaleData for the identifier, not from the Locale value.
        EXPECT_EQ(LocaleData::forIdentifier(facts.identifier).firstWeekday, facts.firstWeekday)
            << facts.identifier;
    }
}

// As a phone's, the system locale always has a region: the one the environment's locale names,
// else the language's main country.
TEST_F(LocaleTest, TheSystemLocaleTakesTheEnvironmentsRegionElseTheLanguagesMainCountry) {
    struct Case {
        std::string language;
        std::string environment;
        std::string identifier;
        std::string countryCode;
    };
    // "C", "POSIX" and an empty environment name no region, so the language's main country fills
    // in. The encoding and "@euro" suffixes are dropped before the region is read. "de-CH" already
    // carries its region and keeps it over the environment's US.
    const std::vector<Case> cases = {
        {"de", "C.UTF-8", "de_DE", "DE"},
        {"de", "", "de_DE", "DE"},
        {"de", "POSIX", "de_DE", "DE"},
        {"de", "en_US.UTF-8", "de_US", "US"},
        {"en", "de_AT.UTF-8@euro", "en_AT", "AT"},
        {"en", "", "en_US", "US"},
        {"en", "en_GB", "en_GB", "GB"},
        {"fr", "C", "fr_FR", "FR"},
        {"pt", "", "pt_BR", "BR"},
        {"zh-Hans", "", "zh-Hans_CN", "CN"},
        {"de-CH", "en_US.UTF-8", "de-CH", "CH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + " in \"" + c.environment + "\"");
        const Locale locale = SystemLocale::forLanguage(c.language, c.environment);
        EXPECT_EQ(locale.identifier, c.identifier);
        EXPECT_EQ(locale.countryCode, c.countryCode);
    }
}

TEST_F(LocaleTest, TheEnvironmentsLocaleIsLcAllElseLang) {
    struct Case {
        const char* lcAll;
        const char* lang;
        std::string name;
    };
    // An empty LC_ALL counts as unset and falls through to LANG; with neither set, the name is
    // empty.
    const std::vector<Case> cases = {
        {"de_AT.UTF-8", "en_US.UTF-8", "de_AT.UTF-8"},
        {"", "en_GB.UTF-8", "en_GB.UTF-8"},
        {nullptr, "fr_FR", "fr_FR"},
        {nullptr, nullptr, ""},
    };
    const auto restore = [](const char* name, const char* value) {
        value ? setenv(name, value, 1) : unsetenv(name);
    };
    // The values are copied into strings before the loop, because setenv and unsetenv may
    // overwrite the memory getenv returned. The last two calls put the test's environment back for
    // later tests.
    const char* lcAll = std::getenv("LC_ALL");
    const char* lang = std::getenv("LANG");
    const std::optional<std::string> keptLcAll = lcAll ? std::optional<std::string>(lcAll) : std::nullopt;
    const std::optional<std::string> keptLang = lang ? std::optional<std::string>(lang) : std::nullopt;
    for (const auto& c : cases) {
        restore("LC_ALL", c.lcAll);
        restore("LANG", c.lang);
        EXPECT_EQ(SystemLocale::environmentLocaleName(), c.name);
    }
    restore("LC_ALL", keptLcAll ? keptLcAll->c_str() : nullptr);
    restore("LANG", keptLang ? keptLang->c_str() : nullptr);
}

TEST_F(LocaleTest, CurrentLocaleIsSettable) {
    Locale::setCurrent(Locale::withIdentifier("de_DE"));
    EXPECT_EQ(Locale::current().identifier, "de_DE");
}

// A start of the program with the standard defaults' "AppleLanguages" as given (none: removed).
void startWithChosenLanguages(const std::optional<Value>& chosen) {
    // Changes the stored choice, then calls UserDefaults::resetAll, which these tests treat as the
    // program starting again.
    auto& defaults = UserDefaults::standardUserDefaults();
    if (chosen) {
        defaults.setObject("AppleLanguages", *chosen);
    } else {
        defaults.removeObjectForKey("AppleLanguages");
    }
    UserDefaults::resetAll();
}

TEST_F(LocaleTest, PreferredLanguagesComeFromAppleLanguagesOnlyWhenItIsAListOfTexts) {
    Locale::setSystemLanguages({"fr", "en"});
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"fr", "en"}));

    // An empty list, a single text and a list holding a number are all ignored, which leaves the
    // system languages in place.
    for (const Value& unusable : {Value(List{}), Value("de"), Value(List{"de", 3})}) {
        startWithChosenLanguages(unusable);
        EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"fr", "en"}));
    }

    startWithChosenLanguages(List{"de-DE", "en"});
    EXPECT_EQ(Locale::preferredLanguages(), (std::vector<std::string>{"de-DE", "en"}));
}

// A language chosen while the program runs changes neither texts nor locale before the next start;
// the system's languages (the device's setting) count at once where nothing was chosen.
TEST_F(LocaleTest, AChosenLanguageTakesEffectAtTheNextStart) {
    Locale::setSystemLanguages({"fr"});
    auto& defaults = UserDefaults::standardUserDefaults();
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"fr"});
    const Locale before = Locale::current();

    defaults.setObject("AppleLanguages", List{"de"});
    // Neither the stored "de" nor the registered "nl" shows before the next start; after it, the
    // stored value wins over the registered one.
    defaults.registerDefaults({{"AppleLanguages", List{"nl"}}});
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"fr"});
    EXPECT_EQ(Locale::current().identifier, before.identifier);
    EXPECT_EQ(Locale::current().decimalSeparator, before.decimalSeparator);

    // System languages, by contrast, apply at once while no chosen language has taken effect.
    Locale::setSystemLanguages({"es"});
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"es"});

    ASSERT_TRUE(defaults.synchronize());
    UserDefaults::resetAll();
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"de"});
    // The chosen German language is combined with the US region of the system locale.
    EXPECT_EQ(Locale::current().identifier, "de_US");

    startWithChosenLanguages(std::nullopt);
    EXPECT_EQ(Locale::preferredLanguages(), std::vector<std::string>{"es"});
}

// The language chosen in the program's settings decides the current locale's language; the system
// locale keeps its region. Without a choice, or with the system's own language, nothing changes.
TEST_F(LocaleTest, CurrentLocaleFollowsTheChosenLanguage) {
    struct Case {
        std::string system;
        std::optional<std::string> chosen;
        std::string identifier;
        std::string decimalSeparator;
        std::string month;
    };
    // A chosen language with its own region ("de-AT") is used whole, and one matching the system's
    // language ("de" on de_DE) changes nothing. A system locale without a region ("de") gives a
    // bare "en".
    const std::vector<Case> table{
        {"en_US", std::nullopt, "en_US", ".", "December"}, {"en_US", "de", "de_US", ",", "Dezember"},
        {"en_US", "de-AT", "de-AT", ",", "Dezember"},      {"de_DE", "en", "en_DE", ",", "December"},
        {"de_DE", "de", "de_DE", ",", "Dezember"},         {"de", "en", "en", ".", "December"},
    };
    const Date december{1797206400};  // 14 December 2026
    for (const auto& test : table) {
        Locale::setCurrent(Locale::withIdentifier(test.system));
        startWithChosenLanguages(test.chosen ? std::optional<Value>(List{*test.chosen}) : std::nullopt);
        const Locale current = Locale::current();
        EXPECT_EQ(current.identifier, test.identifier) << test.system;
        EXPECT_EQ(current.decimalSeparator, test.decimalSeparator) << test.identifier;
        // "LLLL" asks for the month name alone, formatted in GMT so the local time zone cannot
        // change the result.
        EXPECT_EQ(DateFormatter("LLLL", TimeZone::gmt()).stringFromDate(december), test.month)
            << test.identifier;
    }
}

}  // namespace
