/*
 * Keeps, in function-local statics, a map from animation serial to end date and a count of open
 * Answering scopes. Each start first prunes entries whose end already passed; Answering's
 * constructor and destructor raise and lower the count.
 */
#include "platform/ui/RunningAnimations.h"

#include <map>

#include "platform/foundation/Clock.h"

namespace platform {

namespace {

std::map<long, Date>& ends() {
    static std::map<long, Date> bySerial;
    return bySerial;
}

int& answersUnderWay() {
    static int count = 0;
    return count;
}

}  // namespace

void RunningAnimations::started(long serial, Date end) {
    const Date now = Clock::now();
    // Pruning happens only here, so entries stay until a later animation starts.
    std::erase_if(ends(), [now](const auto& entry) { return entry.second < now; });
    ends()[serial] = end;
}

std::optional<Date> RunningAnimations::endOf(long serial) {
    const auto found = ends().find(serial);
    if (found == ends().end()) {
        return std::nullopt;
    }
    return found->second;
}

RunningAnimations::Answering::Answering() {
    ++answersUnderWay();
}

RunningAnimations::Answering::~Answering() {
    --answersUnderWay();
}

bool RunningAnimations::isAnswering() {
    return answersUnderWay() > 0;
}

}  // namespace platform
