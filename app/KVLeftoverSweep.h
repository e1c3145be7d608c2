#pragma once

// What a start does first after a kill: the recoveries of the database and of the cloud copy, then
// one sweep that removes every temporary copy left in every folder the program writes.
class KVLeftoverSweep {
public:
    static void runAtStart();
};
