#pragma once

// What a start does first after a kill: the recoveries of the database and of the cloud copy (which
// also removes the backup's own leftovers from the cloud folder, and nothing else there), then
// one sweep of the folders the program writes its working files in. In each of them it removes
// the temporaries under the naming rule of platform::FileContents::temporaryFor whose target is a
// file the program writes there (a folder only by the mark of the folders it makes there), and the
// other working names of its own in that folder; it walks into no other folder and leaves every
// other name alone.
class KVLeftoverSweep {
public:
    static void runAtStart();
};
