/*
 * Decides whether an address can be opened by checking its lowercased scheme against a fixed set.
 * Each question is stored with its answer and time in a RecordList that the queries and
 * clearQueries calls read and empty.
 */
#include "platform/services/ExternalApplications.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/foundation/Clock.h"
#include "platform/services/RecordList.h"

namespace platform {

namespace {

const std::set<std::string>& openableSchemes() {
    static const std::set<std::string> schemes{"http", "https", "mailto", "tel", "itms", "itms-apps"};
    return schemes;
}

std::string schemeOf(const std::string& address) {
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0) {
        return "";
    }
    std::string scheme = address.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

RecordList<CanOpenURLQuery>& recorded() {
    static RecordList<CanOpenURLQuery> queries;
    return queries;
}

}  // namespace

bool ExternalApplications::canOpenURL(const std::string& address) {
    const bool answer = openableSchemes().contains(schemeOf(address));
    recorded().add({address, answer, Clock::now()});
    return answer;
}

std::vector<CanOpenURLQuery> ExternalApplications::queries() {
    return recorded().all();
}

void ExternalApplications::clearQueries() {
    recorded().clear();
}

}  // namespace platform
