// The running Fcitx 5, over its D-Bus controller on the session bus: asking it to read an
// addon's settings again. A Fcitx 5 that is not running is never started for it.
#pragma once

#include <string>
#include <string_view>

namespace tandel::fcitx {

enum class ReloadResult {
    Reloaded,    // a running Fcitx 5 took the request
    NotRunning,  // no Fcitx 5 on the session bus, or no session bus at all
    Failed,      // Fcitx 5 is there but the request failed (why says how)
};

// Asks Fcitx 5 to reload the settings of addon ("classicui": the theme and the candidate list's
// orientation), within timeoutMs for the whole exchange, connecting to the bus included, whatever
// the bus does. The session bus is the one $DBUS_SESSION_BUS_ADDRESS names, else
// $XDG_RUNTIME_DIR/bus; none is launched.
ReloadResult reloadAddonConfig(std::string_view addon, std::string* why, int timeoutMs = 3000);

}  // namespace tandel::fcitx
