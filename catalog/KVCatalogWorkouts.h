/*
 * Declares one static factory per built-in workout, each returning that workout's
 * KVCatalogInstallation by value, so callers need no instance of the class and get a fresh result
 * on every call.
 */
#pragma once

#include "catalog/KVCatalogInstallation.h"

// The data of every built-in workout, composed with the texts of the current language at the
// moment of the call.
class KVCatalogWorkouts {
public:
    // Inline style.
    static KVCatalogInstallation routine1();
    static KVCatalogInstallation routine2();
    static KVCatalogInstallation fatLoss();
    static KVCatalogInstallation fourDaySplitHome();
    static KVCatalogInstallation routineChest();
    static KVCatalogInstallation routineBack();
    static KVCatalogInstallation routineShoulders();
    static KVCatalogInstallation routineLegs();
    static KVCatalogInstallation hst();
    static KVCatalogInstallation beachBody();

    // File style.
    static KVCatalogInstallation workout1();
    static KVCatalogInstallation threeDaySplitHome();
    static KVCatalogInstallation threeDaySplit();
    static KVCatalogInstallation bellyFat();
    static KVCatalogInstallation weightLossGym();
    static KVCatalogInstallation demoWorkout();
    static KVCatalogInstallation ninfaBopGym();
    static KVCatalogInstallation ninfaGreatPosture();
    static KVCatalogInstallation ninfaCoolGirl();
    static KVCatalogInstallation ninfaFitWithDumbbels();
    static KVCatalogInstallation ninfaBackHome();
    static KVCatalogInstallation ninfaBackGym();
    static KVCatalogInstallation ninfaFatBurnerGym();
    static KVCatalogInstallation ninfaLeanWaist();
    static KVCatalogInstallation ninfaFatBurnerHome();
    static KVCatalogInstallation ninfa3DaySplit();
};
