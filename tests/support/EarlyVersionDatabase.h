#pragma once

#include <string>

// The bytes of a database file of an early version of the program: the first table shapes
// (EXERCISE without `id`; WORKOUT, LOG and a weight-only TRACKER with their first columns) and no
// SETTINGS. It holds the built-in "Bench Press" of that time and the person's own "Towel Curl"
// (Arms), the workout "Handed over" with both, a set of each on 1 March 2016 ("Bench Press" 80 x 5
// "heavy", "Towel Curl" 12 x 10) and one body weight, 81.5 on 28 February 2016.
std::string earlyVersionDatabase();
