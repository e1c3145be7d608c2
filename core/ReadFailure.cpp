/*
 * Reports a read failure through WriteFailure, with this class's message key and default text.
 */
#include "core/ReadFailure.h"

#include "core/WriteFailure.h"

void ReadFailure::tell() {
    WriteFailure::tell(kMessageKey, kDefaultText);
}
