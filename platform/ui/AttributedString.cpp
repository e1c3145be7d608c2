/*
 * Keeps styled text as an ordered list of runs, each either text with optional attributes or an
 * inline image with bounds. Building only appends runs and never merges neighbours, so the run
 * list mirrors the calls made. string(), snapshot() and operator== all walk that list in order.
 */
#include "platform/ui/AttributedString.h"

#include <nlohmann/json.hpp>

#include "platform/ui/SnapshotFormat.h"

namespace platform {

namespace {

// Stands in for each attachment in string().
const char* const objectReplacementCharacter = "\xEF\xBF\xBC";

}  // namespace

AttributedString::AttributedString(std::string text, std::optional<Font> font, std::optional<Color> color) {
    append(std::move(text), std::move(font), color);
}

void AttributedString::append(std::string text, std::optional<Font> font, std::optional<Color> color) {
    Run run;
    run.text = std::move(text);
    run.font = std::move(font);
    run.color = color;
    runs_.push_back(std::move(run));
}

void AttributedString::appendAttachment(Image image, Rect bounds) {
    Run run;
    run.attachment = std::move(image);
    run.attachmentBounds = bounds;
    runs_.push_back(std::move(run));
}

// Copies the other string's runs after this one's, keeping their run boundaries.
void AttributedString::append(const AttributedString& other) {
    runs_.insert(runs_.end(), other.runs_.begin(), other.runs_.end());
}

std::string AttributedString::string() const {
    std::string text;
    for (const Run& run : runs_) {
        text += run.attachment ? std::string(objectReplacementCharacter) : run.text;
    }
    return text;
}

nlohmann::json AttributedString::snapshot() const {
    nlohmann::json runs = nlohmann::json::array();
    for (const Run& run : runs_) {
        nlohmann::json entry = nlohmann::json::object();
        // An attachment run records its image and bounds instead of its text.
        if (run.attachment) {
            entry["image"] = SnapshotFormat::image(*run.attachment);
            entry["bounds"] = SnapshotFormat::rect(run.attachmentBounds);
        } else {
            entry["text"] = run.text;
        }
        if (run.font) {
            entry["font"] = SnapshotFormat::font(*run.font);
        }
        if (run.color) {
            entry["color"] = SnapshotFormat::color(*run.color);
        }
        if (run.backgroundColor) {
            entry["backgroundColor"] = SnapshotFormat::color(*run.backgroundColor);
        }
        // Attributes at their defaults are left out, so a plain text run snapshots as just its
        // "text" entry.
        if (run.baselineOffset != 0) {
            entry["baselineOffset"] = run.baselineOffset;
        }
        if (run.underline) {
            entry["underline"] = true;
        }
        runs.push_back(std::move(entry));
    }
    return runs;
}

bool AttributedString::operator==(const AttributedString& other) const {
    // Equality is per run, so "ab" built as one run differs from "a" plus "b" as two runs, though
    // string() gives "ab" for both.
    if (runs_.size() != other.runs_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < runs_.size(); ++i) {
        const Run& a = runs_[i];
        const Run& b = other.runs_[i];
        // Attachments are compared by their images' hash(), and two runs without an attachment
        // match here.
        bool sameAttachment = a.attachment.has_value() == b.attachment.has_value() &&
                              (!a.attachment || a.attachment->hash() == b.attachment->hash());
        if (a.text != b.text || a.font != b.font || a.color != b.color ||
            a.backgroundColor != b.backgroundColor || a.baselineOffset != b.baselineOffset ||
            a.underline != b.underline || !sameAttachment || a.attachmentBounds != b.attachmentBounds) {
            return false;
        }
    }
    return true;
}

}  // namespace platform
