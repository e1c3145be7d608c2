#include <string>

#include "platform/components/StatusBarMessage.h"
#include "platform/ui/Window.h"

// Apart from the screens' fixture: the component's style type shares its name with a type of the
// application object.
std::string statusMessageText(const platform::Window& window) {
    auto bar = platform::StatusBarMessage::barOf(window);
    return bar ? bar->text() : "";
}
