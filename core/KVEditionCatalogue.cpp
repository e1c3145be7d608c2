/*
 * Maps the ladder steps 2, 5, 18 and 42 to the parser's insert calls for the running edition. load
 * runs a list of steps inside one parser transaction. When names were keys, it switches the parser
 * to replacing persons' names and renumbers the rows that point at built-ins, then sets the parser
 * back to keeping names.
 */
#include "core/KVEditionCatalogue.h"

#include "core/KVConstants.h"
#include "core/KVExerciseRowWriter.h"
#include "core/RZCSVParser.h"

const std::vector<int>& KVEditionCatalogue::loadingSteps() {
    static const std::vector<int> steps = {2, 5, 18, 42};
    return steps;
}

void KVEditionCatalogue::loadStep(RZCSVParser& parser, int step) {
    auto& edition = KVConstants::sharedInstance();
    const bool torsa = edition.isKelvaroTorsa();
    // Step 2 loads the Torsa files in Torsa and the basic files elsewhere. Steps 5 and 18 load the
    // Velde files everywhere but Torsa, and step 42 loads the Torsa files into Velde and Ostra.
    // Any other step or edition loads nothing.
    if (step == 2) {
        torsa ? parser.insertTorsaExercises() : parser.insertBasicExercises();
    } else if (step == 5 && !torsa) {
        parser.insertVeldeExercises();
    } else if (step == 18 && !torsa) {
        parser.insertVeldeExercisesNew();
    } else if (step == 42 && (edition.isKelvaroVelde() || edition.isKelvaroOstra())) {
        parser.insertTorsaExercises();
    }
}

void KVEditionCatalogue::load(RZCSVParser& parser, const std::vector<int>& steps, bool namesWereKeys) {
    using PersonsNames = KVExerciseRowWriter::PersonsNames;
    parser.setPersonsNames(namesWereKeys ? PersonsNames::Replaced : PersonsNames::Kept);
    parser.inOneTransaction([&] {
        for (const int step : steps) {
            loadStep(parser, step);
        }
        if (namesWereKeys) {
            numberRowsOfBuiltIns(parser);
        }
    });
    // Reset after the transaction, so that later loads through this parser keep persons' names.
    parser.setPersonsNames(PersonsNames::Kept);
}

void KVEditionCatalogue::loadWhole(RZCSVParser& parser, bool namesWereKeys) {
    load(parser, loadingSteps(), namesWereKeys);
}

void KVEditionCatalogue::numberRowsOfBuiltIns(RZCSVParser& parser) {
    // Rows still holding the placeholder 'id' take the id of the built-in that now owns their
    // name. For example, a WORKOUT row ("Squat", 'id') beside EXERCISE ("Squat", '1000012') gets
    // exercise_id '1000012', while rows whose name belongs only to 'id' exercises stay as they
    // are.
    parser.runQuery(
        "UPDATE WORKOUT SET exercise_id = (SELECT id FROM EXERCISE WHERE name = workout_exercise_name) "
        "WHERE exercise_id = 'id' AND workout_exercise_name IN (SELECT name FROM EXERCISE WHERE id <> 'id')");
    parser.runQuery(
        "UPDATE LOG SET exercise_id = (SELECT id FROM EXERCISE WHERE name = exercise_name) "
        "WHERE exercise_id = 'id' AND exercise_name IN (SELECT name FROM EXERCISE WHERE id <> 'id')");
}
