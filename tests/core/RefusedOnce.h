#pragma once

#include <sqlite3.h>

// Every connection opened while one lives refuses, once, the first statement that does the action
// on the table: a write the database cannot make at that moment.
class RefusedOnce {
public:
    RefusedOnce(int action, const char* table);
    ~RefusedOnce();
    RefusedOnce(const RefusedOnce&) = delete;
    RefusedOnce& operator=(const RefusedOnce&) = delete;

    bool refused() const { return refusalsLeft_ == 0; }

private:
    static int install(sqlite3* connection, char**, const sqlite3_api_routines*);
    static int authorize(void*, int action, const char* first, const char* second, const char*, const char*);

    static inline int action_ = 0;
    static inline const char* table_ = "";
    static inline int refusalsLeft_ = 0;
};
