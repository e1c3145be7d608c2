#pragma once

#include <string>
#include <vector>

namespace platform {

// Fills a text from a string table used as a format. Only text placeholders are read: "%@"
// takes the next argument in turn, "%n$@" the n-th (from 1), "%%" is one "%". A placeholder
// whose argument is missing becomes the empty text; every other "%" sequence stays as written,
// so a translated text can never read memory the way a printf of it could.
std::string stringWithFormat(const std::string& format, const std::vector<std::string>& arguments);

}  // namespace platform
