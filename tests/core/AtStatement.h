#pragma once

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// Runs the action once, as the first statement whose text holds every one of the texts starts on a
// connection opened while the object lives: something that befalls a piece of work part-way
// through, such as the disk filling up or the process being killed.
class AtStatement {
public:
    AtStatement(std::vector<std::string> texts, std::function<void()> action);
    ~AtStatement();
    AtStatement(const AtStatement&) = delete;
    AtStatement& operator=(const AtStatement&) = delete;

    bool happened() const { return happened_; }

private:
    static int install(sqlite3* connection, char**, const sqlite3_api_routines*);
    static int trace(unsigned, void*, void*, void* sql);

    static inline std::vector<std::string> texts_;
    static inline std::function<void()> action_;
    static inline std::atomic<bool> happened_ = false;
};
