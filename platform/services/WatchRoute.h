#pragma once

namespace platform {

// How a dictionary crossed the link to or from the watch.
enum class WatchRoute { Message, ApplicationContext, UserInfo };

}  // namespace platform
