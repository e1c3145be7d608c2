/*
 * Identifier strings for the share sheet's built-in activities, matched against the types given to
 * setExcludedActivityTypes and passed to the completion handler. The sheet's own activity list
 * uses seven of these ten, so the other three are never offered.
 */
#pragma once

namespace platform {

// The share sheet's built-in activities, named as the platform names them.
namespace ActivityType {
inline constexpr const char* postToFacebook = "com.apple.UIKit.activity.PostToFacebook";
inline constexpr const char* postToTwitter = "com.apple.UIKit.activity.PostToTwitter";
inline constexpr const char* message = "com.apple.UIKit.activity.Message";
inline constexpr const char* mail = "com.apple.UIKit.activity.Mail";
inline constexpr const char* print = "com.apple.UIKit.activity.Print";
inline constexpr const char* copyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";
inline constexpr const char* assignToContact = "com.apple.UIKit.activity.AssignToContact";
inline constexpr const char* saveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
inline constexpr const char* addToReadingList = "com.apple.UIKit.activity.AddToReadingList";
inline constexpr const char* openInIBooks = "com.apple.UIKit.activity.OpenInIBooks";
}  // namespace ActivityType

}  // namespace platform
