#pragma once

#include "settings/VXWelcomeController.h"

// The introduction to the one-time conversion of values stored in display units.
class VXConvertWelcomeController : public VXWelcomeController {};
