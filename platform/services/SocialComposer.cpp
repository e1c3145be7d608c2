/*
 * Answers every availability question with false and keeps each asked service type, in order, in
 * one static RecordList that availabilityQueries copies and clearQueries empties.
 */
#include "platform/services/SocialComposer.h"

#include "platform/services/RecordList.h"

namespace platform {

namespace {

RecordList<std::string>& recorded() {
    static RecordList<std::string> queries;
    return queries;
}

}  // namespace

bool SocialComposer::isAvailableForServiceType(const std::string& serviceType) {
    recorded().add(serviceType);
    return false;
}

std::vector<std::string> SocialComposer::availabilityQueries() {
    return recorded().all();
}

void SocialComposer::clearQueries() {
    recorded().clear();
}

}  // namespace platform
