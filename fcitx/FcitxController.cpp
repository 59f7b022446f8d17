#include "FcitxController.h"

#include <gio/gio.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace tandel::fcitx {
namespace {

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GErrorRelease {
    void operator()(GError* error) const { g_error_free(error); }
};
using ControllerConnection = std::unique_ptr<GDBusConnection, GObjectRelease>;
using ControllerError = std::unique_ptr<GError, GErrorRelease>;

// GIO's own lookup of the session bus would fall back to launching a bus for the X display;
// without one of these there is no session, and so no Fcitx 5 on it.
std::optional<std::string> sessionBusAddress() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        address != nullptr && address[0] != '\0') {
        return std::string(address);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] != '/') {
        return std::nullopt;
    }
    const std::filesystem::path bus = std::filesystem::path(runtime) / "bus";
    std::error_code error;
    if (!std::filesystem::is_socket(bus, error)) {
        return std::nullopt;
    }
    gchar* escaped = g_dbus_address_escape_value(bus.c_str());
    std::string address = std::string("unix:path=") + escaped;
    g_free(escaped);
    return address;
}

}  // namespace

ReloadResult reloadAddonConfig(std::string_view addon, std::string* why, int timeoutMs) {
    auto failed = [why](GError* error) {
        if (why != nullptr) {
            g_dbus_error_strip_remote_error(error);  // the D-Bus error name, for programs
            *why = error->message;
        }
        return ReloadResult::Failed;
    };
    const std::optional<std::string> address = sessionBusAddress();
    if (!address) {
        return ReloadResult::NotRunning;
    }
    GError* raw = nullptr;
    ControllerConnection connection(g_dbus_connection_new_for_address_sync(
        address->c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw));
    ControllerError error(raw);
    if (!connection) {
        return ReloadResult::NotRunning;  // an address of a bus that is gone
    }
    const std::string name(addon);
    GVariant* reply = g_dbus_connection_call_sync(
        connection.get(), "org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1",
        "ReloadAddonConfig", g_variant_new("(s)", name.c_str()), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, nullptr, &raw);
    error.reset(raw);
    g_dbus_connection_close_sync(connection.get(), nullptr, nullptr);
    if (reply != nullptr) {
        g_variant_unref(reply);
        return ReloadResult::Reloaded;
    }
    if (g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error.get(), G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return ReloadResult::NotRunning;
    }
    return failed(error.get());
}

}  // namespace tandel::fcitx
