#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>
#include <sstream>

#include "catalog/CatalogueTestSupport.h"
#include "catalog/KVBuiltInExercises.h"
#include "core/VXConvertUnitUtility.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceRoot = fs::path(KELVARO_RESOURCES_DIR).parent_path();
const char* const kSourceFolders[] = {"app",     "core", "exercises", "workouts",  "logging",
                                      "catalog", "body", "settings",  "generator", "platform"};

std::string fileText(const fs::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::set<std::string> tableKeys(const std::string& language, const std::string& table) {
    std::set<std::string> keys;
    const auto json = nlohmann::json::parse(
        fileText(kSourceRoot / "resources/strings" / language / (table + ".json")), nullptr, false);
    if (!json.is_object()) {
        return keys;
    }
    for (const auto& [key, text] : json.items()) {
        if (text.is_string() && !text.get<std::string>().empty()) {
            keys.insert(key);
        }
    }
    return keys;
}

// Where a key was found, to tell which call site lacks its German text.
using Keys = std::map<std::string, std::string>;

// The C++ literal that starts at text[position] (after spaces), unescaped; empty when none does.
std::optional<std::string> literalAt(const std::string& text, std::size_t position) {
    while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) {
        ++position;
    }
    if (position >= text.size() || text[position] != '"') {
        return std::nullopt;
    }
    std::string literal;
    for (++position; position < text.size() && text[position] != '"'; ++position) {
        if (text[position] == '\\' && position + 1 < text.size()) {
            ++position;
            literal += text[position] == 'n' ? '\n' : text[position];
        } else {
            literal += text[position];
        }
    }
    return literal;
}

// Every literal first argument of a call "function(" in the text.
void collectCalls(const std::string& text, const std::string& function, const std::string& where,
                  Keys& keys) {
    const std::regex call("\\b" + function + "\\(");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), call); match != std::sregex_iterator();
         ++match) {
        if (auto key = literalAt(text, std::size_t(match->position() + match->length()))) {
            keys.emplace(*key, where);
        }
    }
}

// The text of a block from after its opening brace to its closing one.
std::string bodyAt(const std::string& text, std::size_t start) {
    int depth = 1;
    std::size_t end = start;
    for (; end < text.size() && depth > 0; ++end) {
        depth += text[end] == '{' ? 1 : text[end] == '}' ? -1 : 0;
    }
    return text.substr(start, end - start);
}

// Functions and lambdas of the text that pass their first parameter on as the key of a lookup:
// "std::string ui(const std::string& key) { return platform::LocalizedUI(key, key); }".
std::vector<std::string> wrappersOf(const std::string& text, const std::string& lookup) {
    static const std::regex definition(
        R"((?:auto\s+(\w+)\s*=\s*\[[^\]]*\]|((?:\w+::)?\w+))\s*\(\s*(?:const\s+)?(?:std::string\s*&?|char\s*\*)\s*(\w+)[^)]*\)[^{;]*\{)");
    std::vector<std::string> names;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), definition);
         match != std::sregex_iterator(); ++match) {
        const std::string name = (*match)[1].matched ? (*match)[1].str() : (*match)[2].str();
        const std::string body = bodyAt(text, std::size_t(match->position() + match->length()));
        if (std::regex_search(body, std::regex("\\b" + lookup + "\\(\\s*" + (*match)[3].str() + "\\b"))) {
            names.push_back(name);
        }
    }
    return names;
}

// The literal at position `field` of every brace list of the file's declarations of the type.
void collectTableFields(const std::string& text, const std::string& type, std::size_t field,
                        const std::string& where, Keys& keys) {
    static const std::string literal = R"("(?:[^"\\]|\\.)*"\s*)";
    const std::regex element("^\\s*(?:" + literal + ",\\s*){" + std::to_string(field) +
                             "}\"((?:[^\"\\\\]|\\\\.)*)\"");
    const std::regex declaration("\\b" + type + "\\b[^;{()]*\\{");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), declaration);
         match != std::sregex_iterator(); ++match) {
        if (match->position() >= 7 && text.compare(std::size_t(match->position()) - 7, 7, "struct ") == 0) {
            continue;
        }
        const std::string lists = "{" + bodyAt(text, std::size_t(match->position() + match->length()));
        for (std::size_t brace = lists.find('{'); brace != std::string::npos;
             brace = lists.find('{', brace + 1)) {
            std::smatch found;
            const std::string rest = lists.substr(brace + 1, 400);
            // Keys are words: lists of numbers in the same table are no keys.
            if (std::regex_search(rest, found, element) &&
                std::regex_search(found[1].str(), std::regex("[A-Za-z]"))) {
                keys.emplace(found[1].str(), where + " (" + type + ")");
            }
        }
    }
}

// Look-ups whose key is a field of a table of the same file: "LocalizedUI(row.labelKey, ...)".
void collectTableKeys(const std::string& text, const std::string& lookup, const std::string& where,
                      Keys& keys) {
    const std::regex fieldLookup("\\b" + lookup + "\\(\\s*[\\w\\[\\]]+(?:\\.|->)(\\w+)\\s*,");
    const std::regex structure(R"(struct\s+(\w+)\s*\{)");
    const std::regex member(R"((\w+)\s*(?:=[^;]*)?;)");
    for (auto lookupMatch = std::sregex_iterator(text.begin(), text.end(), fieldLookup);
         lookupMatch != std::sregex_iterator(); ++lookupMatch) {
        const std::string field = (*lookupMatch)[1].str();
        for (auto type = std::sregex_iterator(text.begin(), text.end(), structure);
             type != std::sregex_iterator(); ++type) {
            const std::string body = bodyAt(text, std::size_t(type->position() + type->length()));
            std::vector<std::string> members;
            for (auto name = std::sregex_iterator(body.begin(), body.end(), member);
                 name != std::sregex_iterator(); ++name) {
                members.push_back((*name)[1].str());
            }
            const auto position = std::find(members.begin(), members.end(), field);
            if (position != members.end()) {
                collectTableFields(text, (*type)[1].str(), std::size_t(position - members.begin()), where,
                                   keys);
            }
        }
    }
}

// The keys the sources look up with a literal in a table: at the look-up itself, through a
// function of the same file that forwards its first parameter to the look-up, or as a field of a
// table of the same file.
Keys sourceKeys(const std::string& lookup) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* folder : kSourceFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / folder)) {
            const auto extension = entry.path().extension();
            if (extension == ".cpp" || extension == ".h") {
                files.emplace_back(entry.path().lexically_relative(kSourceRoot).string(),
                                   fileText(entry.path()));
            }
        }
    }
    Keys keys;
    std::vector<std::string> memberWrappers;
    for (const auto& [where, text] : files) {
        collectCalls(text, lookup, where, keys);
        collectTableKeys(text, lookup, where, keys);
        for (const auto& wrapper : wrappersOf(text, lookup)) {
            collectCalls(text, wrapper, where + " (" + wrapper + ")", keys);
            if (wrapper.find("::") != std::string::npos) {
                memberWrappers.push_back(wrapper);
            }
        }
    }
    // A class's function that forwards its key is called from other files too.
    for (const auto& wrapper : memberWrappers) {
        for (const auto& [where, text] : files) {
            collectCalls(text, wrapper, where + " (" + wrapper + ")", keys);
        }
    }
    return keys;
}

// The name and description keys of the exercise files' lines, and their muscle groups.
void collectExerciseFileKeys(Keys& catalogue, Keys& interface) {
    for (const char* file : {"Exercises70.csv", "ExercisesVelde.csv", "ExercisesVeldeNew.csv",
                             "ExercisesTorsa.csv", "ExercisesTorsaOld.csv"}) {
        std::ifstream stream(kSourceRoot / "resources" / file);
        std::string line;
        std::getline(stream, line);
        while (std::getline(stream, line)) {
            std::vector<std::string> fields;
            std::stringstream fieldStream(line);
            for (std::string field; std::getline(fieldStream, field, ';');) {
                fields.push_back(field);
            }
            if (fields.size() == 10) {
                catalogue.emplace(fields[0], file);
                catalogue.emplace(fields[7], file);
                interface.emplace(fields[1], file);
            }
        }
    }
}

void expectGerman(const Keys& keys, const std::set<std::string>& german, const std::string& table) {
    for (const auto& [key, where] : keys) {
        EXPECT_TRUE(german.count(key))
            << "no German text for \"" << key << "\" in " << table << " (" << where << ")";
    }
}

using GermanTablesTest = CatalogueTest;

TEST_F(GermanTablesTest, EveryInterfaceKeyTheCodeLooksUpHasAGermanText) {
    Keys keys = sourceKeys("LocalizedUI");
    Keys catalogue;
    collectExerciseFileKeys(catalogue, keys);
    // Unit names are looked up as they stand in the group defaults.
    for (const char* unit : {VXConvertUnitUtility::kUnitKilogram, VXConvertUnitUtility::kUnitPound,
                             VXConvertUnitUtility::kUnitStone, VXConvertUnitUtility::kUnitCentimeter,
                             VXConvertUnitUtility::kUnitInch, VXConvertUnitUtility::kUnitKilometer,
                             VXConvertUnitUtility::kUnitMile, VXConvertUnitUtility::kUnitKilocalorie,
                             VXConvertUnitUtility::kUnitKilojoule}) {
        keys.emplace(unit, "unit names");
    }
    ASSERT_GT(keys.size(), 150u);
    expectGerman(keys, tableKeys("de", "UI"), "UI");
}

TEST_F(GermanTablesTest, EveryCatalogueKeyTheCodeLooksUpHasAGermanText) {
    Keys keys = sourceKeys("LocalizedCatalogue");
    Keys muscleGroups;
    collectExerciseFileKeys(keys, muscleGroups);
    for (const auto& row : KVBuiltInExercises::rows()) {
        keys.emplace(row.nameKey(), "built-in exercise");
        keys.emplace(row.descriptionKey(), "built-in exercise");
    }
    ASSERT_GT(keys.size(), 800u);
    expectGerman(keys, tableKeys("de", "Localizable"), "the default table");
}

// The English tables hold the keys that the catalogue builds from workout keys and slugs.
TEST_F(GermanTablesTest, EveryKeyOfTheEnglishTablesHasAGermanText) {
    for (const char* table : {"UI", "Localizable", "System"}) {
        Keys english;
        for (const auto& key : tableKeys("en", table)) {
            english.emplace(key, "the English table");
        }
        expectGerman(english, tableKeys("de", table), table);
    }
}

// Every text writes a left-out part with the one ellipsis character, never with three points.
TEST_F(GermanTablesTest, EveryTextWritesItsEllipsisAsOneCharacter) {
    std::vector<std::pair<std::string, std::string>> texts;
    for (const auto& language : fs::directory_iterator(kSourceRoot / "resources/strings")) {
        for (const auto& table : fs::directory_iterator(language.path())) {
            const auto json = nlohmann::json::parse(fileText(table.path()), nullptr, false);
            ASSERT_TRUE(json.is_object()) << table.path();
            for (const auto& [key, text] : json.items()) {
                if (text.is_string()) {
                    texts.emplace_back(text.get<std::string>(), table.path().lexically_relative(kSourceRoot));
                }
            }
        }
    }
    const std::regex lookupWithDefault(
        R"re(\bLocalizedUI\(\s*"(?:[^"\\]|\\.)*"\s*,\s*"((?:[^"\\]|\\.)*)")re");
    for (const char* folder : kSourceFolders) {
        for (const auto& entry : fs::recursive_directory_iterator(kSourceRoot / folder)) {
            const std::string text = fileText(entry.path());
            for (auto match = std::sregex_iterator(text.begin(), text.end(), lookupWithDefault);
                 match != std::sregex_iterator(); ++match) {
                texts.emplace_back((*match)[1].str(), entry.path().lexically_relative(kSourceRoot));
            }
        }
    }
    ASSERT_GT(texts.size(), 1000u);
    for (const auto& [text, where] : texts) {
        EXPECT_EQ(text.find("..."), std::string::npos) << "\"" << text << "\" in " << where;
    }
}

}  // namespace
