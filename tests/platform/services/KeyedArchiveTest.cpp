/*
 * Round-trips objects and plain values through the keyed archive, and reads its output with
 * libplist to check the binary layout. It checks the archiver and version keys, a $objects table
 * starting with $null, and UID references from $top and the root's fields into that table.
 * Non-archives and a hand-built self-referencing archive are fed to the unarchivers, and a
 * dictionary round-trips as a plain binary property list.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/services/BinaryPropertyList.h"
#include "platform/services/KeyedArchive.h"

namespace {

using platform::Dictionary;
using platform::KeyedArchive;
using platform::Value;

TEST(KeyedArchive, AnObjectComesBackWithItsClassAndValues) {
    // One field of each kind the archive carries: integers, text, a boolean, a double, a date, a
    // list and a dictionary. The whole map must come back equal.
    const platform::KeyedArchiveObject review{"KVReview",
                                              {{"counterForEventTypeUserCreatedWorkout", 3},
                                               {"counterForEventTypeUserOpenedExerciseDetail", 0},
                                               {"version", "2.4.1"},
                                               {"willBlockAlertMessages", true},
                                               {"ratio", 0.25},
                                               {"since", platform::Date{1.5e9}},
                                               {"names", platform::List{Value("a"), Value(2)}},
                                               {"units", Dictionary{{"UnitWeight", "Kg"}}}}};
    const auto restored =
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootObject(review));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->className, "KVReview");
    EXPECT_EQ(restored->values, review.values);
}

// Expects a UID node; the zero start value is what returns when the node is not one.
std::uint64_t uidOf(plist_t node) {
    EXPECT_EQ(plist_get_node_type(node), PLIST_UID);
    std::uint64_t uid = 0;
    plist_get_uid_val(node, &uid);
    return uid;
}

// libplist hands back an allocated copy that is released with free. When no string comes back, raw
// stays null and the text is empty.
std::string textOf(plist_t node) {
    char* raw = nullptr;
    plist_get_string_val(node, &raw);
    const std::string text = raw ? raw : "";
    std::free(raw);
    return text;
}

TEST(KeyedArchive, IsABinaryPropertyListInThePlatformsLayout) {
    const platform::Data data = KeyedArchive::archivedDataWithRootObject({"KVReview", {{"version", "1.0"}}});
    ASSERT_GE(data.size(), 8u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "bplist00");
    plist_t raw = nullptr;
    plist_from_bin(reinterpret_cast<const char*>(data.data()), static_cast<std::uint32_t>(data.size()), &raw);
    // Owns the parsed tree, so plist_free runs even when an ASSERT below returns early.
    const std::unique_ptr<void, decltype(&plist_free)> archive(raw, &plist_free);
    ASSERT_TRUE(archive);
    EXPECT_EQ(textOf(plist_dict_get_item(archive.get(), "$archiver")), "NSKeyedArchiver");
    std::uint64_t version = 0;
    plist_get_uint_val(plist_dict_get_item(archive.get(), "$version"), &version);
    EXPECT_EQ(version, 100000u);
    plist_t objects = plist_dict_get_item(archive.get(), "$objects");
    EXPECT_EQ(textOf(plist_array_get_item(objects, 0)), "$null");
    // Resolves a UID to its entry in $objects, narrowed to the 32-bit index the array accessor
    // takes.
    const auto object = [objects](std::uint64_t uid) {
        return plist_array_get_item(objects, static_cast<std::uint32_t>(uid));
    };
    // Follows $top.root to the root dictionary, then its version and $class fields, each a UID
    // into $objects. They lead to the text and to the class description holding $classname.
    plist_t root = object(uidOf(plist_dict_get_item(plist_dict_get_item(archive.get(), "$top"), "root")));
    EXPECT_EQ(textOf(object(uidOf(plist_dict_get_item(root, "version")))), "1.0");
    plist_t description = object(uidOf(plist_dict_get_item(root, "$class")));
    EXPECT_EQ(textOf(plist_dict_get_item(description, "$classname")), "KVReview");
}

TEST(KeyedArchive, AValueRootComesBackAsTheValue) {
    for (const Value& value : {Value(platform::Date{1.6e9}), Value("next test"), Value(42),
                               Value(platform::List{Value(platform::Date{0}), Value(true)})}) {
        EXPECT_EQ(KeyedArchive::unarchiveValueWithData(KeyedArchive::archivedDataWithRootValue(value)),
                  value);
    }
    // A value root is not an object, so asking for an object gives nothing.
    EXPECT_FALSE(
        KeyedArchive::unarchiveObjectWithData(KeyedArchive::archivedDataWithRootValue(Value("text"))));
}

TEST(KeyedArchive, DataThatIsNoArchiveGivesNothing) {
    // This, an empty input and a valid plist lacking the archive keys all give nothing from both
    // unarchivers.
    const platform::Data garbage = {'b', 'p', 'l', 'i', 's', 't', '0', '0', 1, 2, 3};
    const platform::Data plainList = platform::BinaryPropertyList::dataFromValue(Dictionary{{"a", 1}});
    for (const auto& data : {platform::Data(), garbage, plainList}) {
        EXPECT_FALSE(KeyedArchive::unarchiveObjectWithData(data));
        EXPECT_FALSE(KeyedArchive::unarchiveValueWithData(data));
    }
}

// An archive whose list holds itself must end, not recurse without bound.
TEST(KeyedArchive, ACyclicArchiveEnds) {
    // $objects is built as $null, then an NSArray whose NS.objects holds UID 1 (the array itself),
    // then its class description at UID 2. $top.root points at the array, and no $version is set.
    auto uidArray = [](std::uint64_t uid) {
        plist_t array = plist_new_array();
        plist_array_append_item(array, plist_new_uid(uid));
        return array;
    };
    plist_t classes = plist_new_dict();
    plist_dict_set_item(classes, "$classname", plist_new_string("NSArray"));
    plist_t list = plist_new_dict();
    plist_dict_set_item(list, "NS.objects", uidArray(1));
    plist_dict_set_item(list, "$class", plist_new_uid(2));
    plist_t objects = plist_new_array();
    plist_array_append_item(objects, plist_new_string("$null"));
    plist_array_append_item(objects, list);
    plist_array_append_item(objects, classes);
    plist_t top = plist_new_dict();
    plist_dict_set_item(top, "root", plist_new_uid(1));
    // The archive dictionary takes over objects and top once they are set, so freeing it frees the
    // whole tree.
    const std::unique_ptr<void, decltype(&plist_free)> archive(plist_new_dict(), &plist_free);
    plist_dict_set_item(archive.get(), "$archiver", plist_new_string("NSKeyedArchiver"));
    plist_dict_set_item(archive.get(), "$objects", objects);
    plist_dict_set_item(archive.get(), "$top", top);
    char* bytes = nullptr;
    std::uint32_t length = 0;
    // plist_to_bin allocates the bytes, which are copied into Data before plist_to_bin_free
    // releases them.
    plist_to_bin(archive.get(), &bytes, &length);
    const platform::Data data(bytes, bytes + length);
    plist_to_bin_free(bytes);
    // Only ending with some value is required, not what the cycle becomes.
    EXPECT_TRUE(KeyedArchive::unarchiveValueWithData(data));
}

TEST(BinaryPropertyList, RoundTripsAsBinary) {
    const Value settings = Dictionary{{"UnitWeight", "Kg"},
                                      {"TimerSeconds", 90},
                                      {"settingCalories", true},
                                      {"lastWeight", 72.5},
                                      {"WKworkoutTimerStartDate", platform::Date{1.5e9}}};
    const platform::Data data = platform::BinaryPropertyList::dataFromValue(settings);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "bplist00");
    EXPECT_EQ(platform::BinaryPropertyList::valueFromData(data), settings);
}

}  // namespace
