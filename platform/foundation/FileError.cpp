/*
 * Builds the texts a person sees when a file operation fails. describing localizes an English
 * template and fills each "%@" with an item's name. missing chooses between a dangling-link
 * message and a plain no-such-file message. reasonOf turns a system error into a localized
 * sentence.
 */
#include "platform/foundation/FileError.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/LinkChain.h"
#include "platform/foundation/StringFormat.h"

namespace platform {

std::string FileError::describing(const std::string& englishText,
                                  const std::vector<std::filesystem::path>& items) {
    std::vector<std::string> names;
    names.reserve(items.size());
    for (const auto& item : items) {
        // Only the last path component is shown, so "/a/b/c.txt" fills "%@" as "c.txt".
        names.push_back(item.filename().string());
    }
    return stringWithFormat(LocalizedSystem(englishText), names);
}

FileError FileError::missing(const std::filesystem::path& item) {
    // When LinkChain::missingEndOf yields a path, the reason names where the link leads instead of
    // saying the file doesn't exist.
    if (const auto target = LinkChain::missingEndOf(item)) {
        return {
            describing("The file \u201c%@\u201d couldn\u2019t be opened because it is a link to an "
                       "item that is not there.",
                       {item}),
            stringWithFormat(LocalizedSystem("The link leads to \u201c%@\u201d, which doesn\u2019t exist."),
                             {target->string()})};
    }
    return {
        describing("The file \u201c%@\u201d couldn\u2019t be opened because there is no such file.", {item}),
        LocalizedSystem("The file doesn\u2019t exist.")};
}

std::string FileError::reasonOf(const std::error_code& error) {
    return LocalizedSystem(error.message()) + ".";
}

}  // namespace platform
