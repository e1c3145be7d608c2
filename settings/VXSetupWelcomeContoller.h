#pragma once

#include "settings/VXWelcomeController.h"

// The first-start set-up wizard.
class VXSetupWelcomeContoller : public VXWelcomeController {};
