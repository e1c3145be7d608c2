/*
 * Works out which edition is running from the main bundle's identifier, and derives the group
 * identifier and the store page from it. One instance lives for the process. Every edition check
 * goes through bundleID(), which reads the bundle again while the stored identifier is empty.
 */
#include "core/KVConstants.h"

#include "platform/foundation/Bundle.h"

namespace {

constexpr const char* kStorePageFormat = "https://store.kelvaro.app/app/id%ld";

std::string storePage(long storeNumber) {
    char text[128];
    // snprintf cuts the text at 127 characters and always ends it with a terminator.
    std::snprintf(text, sizeof text, kStorePageFormat, storeNumber);
    return text;
}

}  // namespace

KVConstants& KVConstants::sharedInstance() {
    // Built on first use; C++11 guarantees that this first construction runs once, even across
    // threads.
    static KVConstants instance;
    return instance;
}

KVConstants::KVConstants() : bundleID_(platform::Bundle::main().bundleIdentifier()) {}

std::string KVConstants::bundleID() {
    // An empty identifier, at launch or after setBundleID(""), is looked up again on each call
    // until the bundle gives one.
    if (bundleID_.empty()) {
        bundleID_ = platform::Bundle::main().bundleIdentifier();
    }
    return bundleID_;
}

void KVConstants::setBundleID(std::string bundleID) {
    bundleID_ = std::move(bundleID);
}

std::string KVConstants::appGroupID() {
    // Only the Torsa check decides this; every other edition gets the other group.
    return isKelvaroTorsa() ? "group.torsa.edition" : "group.apple.watch";
}

void KVConstants::setAppGroupID(std::string appGroupID) {
    appGroupID_ = std::move(appGroupID);
}

std::string KVConstants::appStoreURL() {
    // Checked in this order and the first match wins; an identifier that matches none of them,
    // Ostra included, gets the last page.
    if (isKelvaroVelde())
        return storePage(1000000002);
    if (isKelvaroNinfaOstra())
        return storePage(1000000003);
    if (isKelvaroNinfaVelde())
        return storePage(1000000004);
    if (isKelvaroTorsa())
        return storePage(1000000005);
    return storePage(1000000001);
}

void KVConstants::setAppStoreURL(std::string appStoreURL) {
    appStoreURL_ = std::move(appStoreURL);
}

bool KVConstants::bundleIDEquals(const char* identifier) {
    // An exact, case-sensitive comparison, made through bundleID() so that the lookup on an empty
    // identifier still applies.
    return bundleID() == identifier;
}

bool KVConstants::isKelvaroOstra() {
    return bundleIDEquals(kOstraBundleID);
}
bool KVConstants::isKelvaroVelde() {
    return bundleIDEquals(kVeldeBundleID);
}
bool KVConstants::isKelvaroNinfaOstra() {
    return bundleIDEquals(kNinfaOstraBundleID);
}
bool KVConstants::isKelvaroNinfaVelde() {
    return bundleIDEquals(kNinfaVeldeBundleID);
}
bool KVConstants::isKelvaroTorsa() {
    return bundleIDEquals(kTorsaBundleID);
}
