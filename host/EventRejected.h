#pragma once

#include <stdexcept>

// A user action, lifecycle change or quick action that is malformed or that the application
// refuses; its message tells the page why.
class EventRejected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
