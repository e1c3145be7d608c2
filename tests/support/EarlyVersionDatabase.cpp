/*
 * Builds the bytes of an early-version database by running its statements through databaseMadeBy.
 * The tables are created with the quoted names and first columns of that time, and every value is
 * stored as text. A heading row leads the workout, and the log rows and the body weight carry
 * dates as text with a +0000 offset.
 */
#include "support/EarlyVersionDatabase.h"

#include "support/CoreTestSupport.h"

std::string earlyVersionDatabase() {
    // The workout's heading row names no exercise and leaves is_separator NULL, while its two
    // exercise rows say 'NO'. Numbers such as '80' and '81.5' are stored as text. The Towel Curl
    // set has an empty note, not a NULL one. EXERCISE is keyed by name, so inserting a second
    // Bench Press would fail.
    return databaseMadeBy(
        "CREATE TABLE 'EXERCISE' ('name' TEXT PRIMARY KEY, 'musclegroup' TEXT, 'primary_muscle' TEXT, "
        "'secondary_muscle' TEXT, 'icon' TEXT, 'image' TEXT, 'video' TEXT, 'description' TEXT, 'skill_level' "
        "TEXT);"
        "CREATE TABLE 'WORKOUT' ('workout_id' INTEGER PRIMARY KEY, 'workout_name' TEXT , "
        "'workout_exercise_name' TEXT, 'order_nr' TEXT, 'is_separator' TEXT);"
        "CREATE TABLE 'LOG' ('log_id' INTEGER PRIMARY KEY,'exercise_name' TEXT, 'workout_name' TEXT, "
        "'set_nr' TEXT, 'weight' TEXT, 'reps' TEXT, 'notes' TEXT, 'date' TEXT);"
        "CREATE TABLE 'TRACKER' ('tracker_id' INTEGER PRIMARY KEY,'date' TEXT, 'weight' TEXT);"
        "INSERT INTO EXERCISE VALUES ('Bench Press', 'Chest', 'Pectoralis Major', 'Triceps Brachii', "
        "'bench-press', 'bench-press', 'video', 'An early text', 'skill');"
        "INSERT INTO EXERCISE VALUES ('Towel Curl', 'Arms', 'Biceps Brachii', 'Brachialis', 'icon', 'image', "
        "'video', 'Curl a towel', 'skill');"
        "INSERT INTO WORKOUT (workout_name, order_nr) VALUES ('Handed over', '0');"
        "INSERT INTO WORKOUT (workout_name, workout_exercise_name, order_nr, is_separator) VALUES "
        "('Handed over', 'Bench Press', '1', 'NO'), ('Handed over', 'Towel Curl', '2', 'NO');"
        "INSERT INTO LOG (exercise_name, workout_name, set_nr, weight, reps, notes, date) VALUES "
        "('Bench Press', 'Handed over', '1', '80', '5', 'heavy', '2016-03-01 10:00:00 +0000'), "
        "('Towel Curl', 'Handed over', '1', '12', '10', '', '2016-03-01 10:10:00 +0000');"
        "INSERT INTO TRACKER (date, weight) VALUES ('2016-02-28 08:00:00 +0000', '81.5');");
}
