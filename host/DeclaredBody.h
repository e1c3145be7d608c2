#pragma once

#include <httplib.h>

#include <cstddef>
#include <optional>
#include <string>

// Decides from a request's headers alone whether its body may be read: a request of a method
// that carries a body must declare its length once, in plain digits, no more than its route
// takes, and no request may send its body in chunks or encoded. The server library would read a
// body without a length to the end of the connection, one beyond its maximum to its end to throw
// it away, and would unpack an encoded one whole, however large it grows.
class DeclaredBody {
public:
    struct Refusal {
        int status;
        std::string reason;
    };

    [[nodiscard]] static std::optional<Refusal> refusal(const httplib::Request& request,
                                                        std::size_t maximumLength);
    // Whether a body follows the request's head: the server library reads one for these methods.
    static bool follows(const httplib::Request& request);
};
