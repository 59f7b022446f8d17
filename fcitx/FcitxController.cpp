#include "FcitxController.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>

namespace tandel::fcitx {
namespace {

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

// One asynchronous step of the exchange, run on a private main context until it ends or the time
// is up; the state is shared with the callback, which may come after a give-up.
struct Exchange {
    GDBusConnection* connection = nullptr;
    GVariant* reply = nullptr;
    GError* error = nullptr;
    bool done = false;
    int refs = 2;  // the caller and the pending callback

    static void release(Exchange* e) {
        if (--e->refs == 0) {
            if (e->connection != nullptr) {
                g_object_unref(e->connection);
            }
            if (e->reply != nullptr) {
                g_variant_unref(e->reply);
            }
            if (e->error != nullptr) {
                g_error_free(e->error);
            }
            delete e;
        }
    }
};

// Runs the context until the exchange's step ends; false when the deadline passed first (the
// cancellable is cancelled at the deadline, which ends any step GIO is waiting in).
bool runUntilDone(GMainContext* context, Exchange& e, gint64 deadline) {
    // A step that ignores the cancel is left behind a second after the deadline.
    const gint64 giveUp = deadline + G_USEC_PER_SEC;
    while (!e.done && g_get_monotonic_time() < giveUp) {
        g_main_context_iteration(context, FALSE);
        if (!e.done) {
            g_usleep(1000);
        }
    }
    return e.done;
}

}  // namespace

ReloadResult reloadAddonConfig(std::string_view addon, std::string* why, int timeoutMs) {
    const std::optional<std::string> address = sessionBusAddress();
    if (!address) {
        return ReloadResult::NotRunning;
    }
    const gint64 deadline = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancellable = g_cancellable_new();
    GSource* timer = g_timeout_source_new(guint(std::max(timeoutMs, 0)));
    g_source_set_callback(
        timer,
        [](gpointer c) {
            g_cancellable_cancel(static_cast<GCancellable*>(c));
            return gboolean(G_SOURCE_REMOVE);
        },
        cancellable, nullptr);
    g_source_attach(timer, context);

    auto finish = [&](ReloadResult result, Exchange* e, std::string reason = {}) {
        if (why != nullptr && !reason.empty()) {
            *why = std::move(reason);
        }
        g_source_destroy(timer);
        g_source_unref(timer);
        g_cancellable_cancel(cancellable);
        if (e != nullptr) {
            Exchange::release(e);
        }
        g_object_unref(cancellable);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        return result;
    };
    auto timedOut = [&] {
        return "no answer from the session bus within " + std::to_string(timeoutMs) + " ms";
    };

    auto* connecting = new Exchange;
    g_dbus_connection_new_for_address(
        address->c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, cancellable,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* e = static_cast<Exchange*>(data);
            e->connection = g_dbus_connection_new_for_address_finish(result, &e->error);
            e->done = true;
            Exchange::release(e);
        },
        connecting);
    if (!runUntilDone(context, *connecting, deadline)) {
        return finish(ReloadResult::Failed, connecting, timedOut());
    }
    if (connecting->connection == nullptr) {
        const bool late = g_error_matches(connecting->error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        // An address of a bus that is gone: no session, so no Fcitx 5 on it.
        return late ? finish(ReloadResult::Failed, connecting, timedOut())
                    : finish(ReloadResult::NotRunning, connecting);
    }
    GDBusConnection* connection = G_DBUS_CONNECTION(g_object_ref(connecting->connection));
    Exchange::release(connecting);

    const std::string name(addon);
    const int remaining = int(std::max<gint64>((deadline - g_get_monotonic_time()) / 1000, 1));
    auto* calling = new Exchange;
    g_dbus_connection_call(
        connection, "org.fcitx.Fcitx5", "/controller", "org.fcitx.Fcitx.Controller1",
        "ReloadAddonConfig", g_variant_new("(s)", name.c_str()), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, remaining, cancellable,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* e = static_cast<Exchange*>(data);
            e->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &e->error);
            e->done = true;
            Exchange::release(e);
        },
        calling);
    const bool answered = runUntilDone(context, *calling, deadline);
    g_dbus_connection_close(connection, nullptr, nullptr, nullptr);
    g_object_unref(connection);
    if (!answered) {
        return finish(ReloadResult::Failed, calling, timedOut());
    }
    if (calling->reply != nullptr) {
        return finish(ReloadResult::Reloaded, calling);
    }
    GError* error = calling->error;
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER)) {
        return finish(ReloadResult::NotRunning, calling);
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        return finish(ReloadResult::Failed, calling, timedOut());
    }
    g_dbus_error_strip_remote_error(error);  // the D-Bus error name, for programs
    return finish(ReloadResult::Failed, calling, error->message);
}

}  // namespace tandel::fcitx
