#pragma once

// What a person learns when a screen could not read what it shows (a lock held elsewhere, a
// damaged page): a message and the error haptic. The screen then refuses to write back what it
// could not read.
class ReadFailure {
public:
    static constexpr const char* kMessageKey = "DataNotRead";
    static constexpr const char* kDefaultText = "Your data could not be read just now. Please try again.";

    static void tell();
};
