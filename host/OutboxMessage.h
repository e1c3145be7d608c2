#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// A sent message as the developer panel lists it, read back from the Internet message file the
// mail composer wrote: its subject, addressees and the names of its attachments.
struct OutboxMessage {
    std::string file;
    std::string subject;
    std::vector<std::string> toRecipients;
    std::vector<std::string> attachmentNames;

    // Encoded words in the subject and encoded file names are decoded; attachments are found in
    // the parts of a multipart body only.
    static OutboxMessage parse(std::string file, const std::string& text);
    // Nullopt when the file cannot be read.
    [[nodiscard]] static std::optional<OutboxMessage> read(const std::filesystem::path& file);

    nlohmann::json toJson() const;
};
