/*
 * Gives the layout scale factor by passing KVStyle's factor straight through.
 */
#include "core/CQScale.h"

#include "core/KVStyle.h"

double CQScale::factor() {
    return KVStyle::factor();
}
