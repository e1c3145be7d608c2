#pragma once

#include <vector>

class RZCSVParser;

// The built-in exercise files as the steps of the schema ladder load them in each edition.
class KVEditionCatalogue {
public:
    // The ladder's steps that load exercise files, in order.
    static const std::vector<int>& loadingSteps();

    // The files that the ladder's step loads in this edition; a step that loads none writes nothing.
    static void loadStep(RZCSVParser& parser, int step);
    // The files of the steps in one transaction. Where EXERCISE was made before the exercise number
    // (namesWereKeys), a row of a built-in's name is that built-in: it is replaced whoever it is
    // marked as made by, and its workout rows and logged sets take its number too.
    static void load(RZCSVParser& parser, const std::vector<int>& steps, bool namesWereKeys);
    // Every file the ladder loads in this edition: the catalogue of a fresh installation.
    static void loadWhole(RZCSVParser& parser, bool namesWereKeys);

private:
    static void numberRowsOfBuiltIns(RZCSVParser& parser);
};
