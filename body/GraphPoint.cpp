/*
 * Builds the points of the progress graph. Each factory fills only one date and value pair, so a
 * point from initWithID keeps an empty pk2 and value2 of 0, and the reverse holds for initWithID2.
 * Date and number texts are made by GraphPointText.
 */
#include "body/GraphPoint.h"

#include "body/GraphPointText.h"
#include "core/KVDefaults.h"
#include "core/VXConvertUnitUtility.h"
#include "platform/foundation/Bundle.h"

std::shared_ptr<GraphPoint> GraphPoint::initWithID(std::string date, float value) {
    auto point = std::make_shared<GraphPoint>();
    point->pk = std::move(date);
    point->value = value;
    return point;
}

std::shared_ptr<GraphPoint> GraphPoint::initWithID2(std::string date, float value) {
    auto point = std::make_shared<GraphPoint>();
    point->pk2 = std::move(date);
    point->value2 = value;
    return point;
}

// Reads pk only. A point made by initWithID2 has an empty pk, which does not parse, so its label
// is that empty text.
std::string GraphPoint::xLabel() const {
    return GraphPointText::shortDate(pk, "yyyy-MM-dd HH:mm:ss Z");
}

std::string GraphPoint::yLabel() const {
    // Cardio sets show the distance unit; all other muscle groups show the weight unit.
    const char* unitKey = musclegroup == VXConvertUnitUtility::kCardioMuscleGroup
                              ? VXConvertUnitUtility::kUnitDistanceKey
                              : VXConvertUnitUtility::kUnitWeightKey;
    // When no unit is stored, the label ends with the value and a space.
    const std::string unit = KVDefaults::group().stringForKey(unitKey).value_or("");
    return GraphPointText::trimmedValue(value) + " " + platform::LocalizedUI(unit, unit);
}

std::string GraphPoint::yLabel2() const {
    const bool cardio = musclegroup == VXConvertUnitUtility::kCardioMuscleGroup;
    return GraphPointText::trimmedValue(value2) + " " +
           (cardio ? platform::LocalizedUI("Min", "Min.") : platform::LocalizedUI("Reps", "Reps."));
}
