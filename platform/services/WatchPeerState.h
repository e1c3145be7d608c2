#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/services/WatchRoute.h"

namespace platform {

struct WatchPeerDelivery {
    WatchRoute route;
    Dictionary dictionary;
};

// A snapshot of the companion watch: its switches, its timers and what it has received.
struct WatchPeerState {
    bool paired = true;
    bool watchAppInstalled = true;
    // The watch application is in front and takes live messages.
    bool reachable = true;
    // Asleep or out of range: nothing reaches the watch, transfers wait until it wakes.
    bool asleep = false;
    // Live messages fail although the watch is reachable.
    bool failsLiveMessages = false;

    bool workoutTimerRunning = false;
    std::optional<Date> workoutTimerStartDate;
    std::optional<Date> workoutTimerSavedDate;
    bool breakTimerRunning = false;
    std::optional<Date> breakTimerStartDate;
    std::int64_t breakTimerSeconds = 0;

    int statementsApplied = 0;
    // Statements the guard refused or SQLite rejected for what they say.
    int statementsRefused = 0;
    // Statements the copy could not store (a full disk, an I/O error, a lock, no descriptor left).
    int statementsNotStored = 0;
    // The copy is short of the phone's since a statement or picture could not be stored; the watch
    // keeps it and asks for a new one.
    bool copyStale = false;
    // Statements that came before the watch had a copy: the copy it asks for already holds them.
    int statementsWithoutCopy = 0;
    int databasesReceived = 0;
    // The times the watch asked the phone for a copy of the database on its own.
    int copiesRequested = 0;
    int picturesReceived = 0;
    // Names carried by the statements, in order of arrival.
    std::vector<std::string> notifications;
    std::optional<Dictionary> applicationContext;
    // The latest dictionaries received, oldest first.
    std::deque<WatchPeerDelivery> received;
};

}  // namespace platform
