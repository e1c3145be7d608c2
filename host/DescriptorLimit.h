#pragma once

// The number of files the process may hold open.
class DescriptorLimit {
public:
    // Raises the soft limit to the hard one: the server holds two descriptors for each connection
    // it watches, and the common default of 1,024 is reached by a few hundred connections.
    static void raiseToHardLimit();
};
