#pragma once

#include <optional>

#include "platform/foundation/Value.h"
#include "platform/services/KeyedArchiveObject.h"

namespace platform {

// Keyed archives in the platform's format ($archiver "NSKeyedArchiver", $top, $objects with
// references), written as binary property lists. An object's booleans and numbers are stored
// inline; texts, dates, data, lists and dictionaries as referenced objects of the platform's
// classes (NSDate, NSData, NSArray, NSDictionary).
class KeyedArchive {
public:
    static Data archivedDataWithRootObject(const KeyedArchiveObject& root);
    // A root that is a value: a date, text, number, data, list or dictionary.
    static Data archivedDataWithRootValue(const Value& root);

    // nullopt when the data is no keyed archive or its root is not an object of some class.
    static std::optional<KeyedArchiveObject> unarchiveObjectWithData(const Data& data);
    // nullopt when the data is no keyed archive or its root is no value.
    static std::optional<Value> unarchiveValueWithData(const Data& data);
};

}  // namespace platform
