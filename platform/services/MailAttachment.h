#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// A file carried by a mail: its bytes, MIME type and the file name it arrives under.
struct MailAttachment {
    Data data;
    std::string mimeType;
    std::string fileName;
};

}  // namespace platform
