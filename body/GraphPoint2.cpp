/*
 * Builds body-value points from day keys; the labels are made by GraphPointText, with
 * unitForYlabel appended exactly as set.
 */
#include "body/GraphPoint2.h"

#include "body/GraphPointText.h"

std::shared_ptr<GraphPoint2> GraphPoint2::initWithID(std::string dayKey, float value) {
    auto point = std::make_shared<GraphPoint2>();
    point->pkk = std::move(dayKey);
    point->valuee = value;
    return point;
}

// The day key is parsed as "yyyy-MM-dd" in GMT; a key that does not parse is shown unchanged.
std::string GraphPoint2::xLabel() const {
    return GraphPointText::shortDate(pkk, "yyyy-MM-dd");
}

std::string GraphPoint2::yLabel() const {
    return GraphPointText::trimmedValue(valuee) + " " + unitForYlabel;
}
