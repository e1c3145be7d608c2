/*
 * Declares the process-wide constants object. It is reached only through sharedInstance because
 * the constructor is private. The edition checks compare the bundle identifier exactly against the
 * five constants below.
 */
#pragma once

#include <string>

// The shared constants: which edition runs (by bundle identifier), its application group
// and its store page.
class KVConstants {
public:
    static constexpr const char* kOstraBundleID = "app.kelvaro.ostra";
    static constexpr const char* kVeldeBundleID = "app.kelvaro.velde";
    static constexpr const char* kNinfaOstraBundleID = "app.kelvaro.ninfa-ostra";
    static constexpr const char* kNinfaVeldeBundleID = "app.kelvaro.ninfa-velde";
    static constexpr const char* kTorsaBundleID = "app.kelvaro.torsa";

    static KVConstants& sharedInstance();

    std::string bundleID();
    void setBundleID(std::string bundleID);
    std::string appGroupID();
    void setAppGroupID(std::string appGroupID);
    std::string appStoreURL();
    void setAppStoreURL(std::string appStoreURL);

    bool isKelvaroOstra();
    bool isKelvaroVelde();
    bool isKelvaroNinfaOstra();
    bool isKelvaroNinfaVelde();
    bool isKelvaroTorsa();

private:
    KVConstants();
    bool bundleIDEquals(const char* identifier);

    // Filled from the main bundle at construction; bundleID() reloads it while it is empty.
    std::string bundleID_;
    std::string appGroupID_;
    std::string appStoreURL_;
};
