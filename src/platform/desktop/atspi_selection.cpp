#include "platform/desktop/atspi_selection.h"

#include <atspi/atspi.h>

#include <cstdlib>
#include <filesystem>

namespace corvane {

namespace {

// Holds one reference of a GObject and lets it go.
template <typename T>
class Ref {
  public:
    explicit Ref(T* object = nullptr) : object_(object) {}
    ~Ref() {
        if (object_ != nullptr) g_object_unref(object_);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

  private:
    T* object_;
};

// A call's error is only a reason to give up on that object.
bool failed(GError*& error) {
    if (error == nullptr) return false;
    g_clear_error(&error);
    return true;
}

bool hasState(AtspiAccessible* object, AtspiStateType state) {
    Ref<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state);
}

struct Search {
    int visited = 0;
};

// The first object with the keyboard focus under `object` (depth first), within the bounds.
Ref<AtspiAccessible> findFocused(AtspiAccessible* object, int depth, Search& search) {
    if (++search.visited > AtspiSelection::kMaxVisited || depth > AtspiSelection::kMaxDepth)
        return Ref<AtspiAccessible>();
    if (depth > 0 && hasState(object, ATSPI_STATE_FOCUSED))
        return Ref<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(object)));
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(object, &error);
    if (failed(error)) return Ref<AtspiAccessible>();
    for (gint i = 0; i < count; ++i) {
        Ref<AtspiAccessible> child(atspi_accessible_get_child_at_index(object, i, &error));
        if (failed(error) || !child) continue;
        // Hidden parts of a window (other tabs, closed menus) hold no focus worth reading.
        if (depth > 0 && !hasState(child.get(), ATSPI_STATE_SHOWING) &&
            !hasState(child.get(), ATSPI_STATE_FOCUSED))
            continue;
        if (auto found = findFocused(child.get(), depth + 1, search)) return found;
    }
    return Ref<AtspiAccessible>();
}

// Whether the process is connected to the accessibility bus. The library keeps what it learnt of the
// bus (the registry, the applications) for the whole process and cannot start over once it has been
// connected: the connection, made by the first read that finds a bus, stays until the process ends.
bool& processConnected() {
    static bool connected = false;
    return connected;
}

}  // namespace

bool AtspiSelection::sessionHasBus() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (set("AT_SPI_BUS_ADDRESS") || set("DBUS_SESSION_BUS_ADDRESS")) return true;
    // The session bus at its standard place, where the session manager runs one per user.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0') {
        std::error_code ec;
        return std::filesystem::is_socket(std::filesystem::path(runtime) / "bus", ec);
    }
    return false;
}

bool AtspiSelection::connect() {
    if (processConnected()) return true;
    if (!sessionHasBus()) return false;
    // 0: connected now; 1: the process had connected already. Anything else: no bus to be had now.
    const int result = atspi_init();
    if (result != 0 && result != 1) {
        // The library counts itself set up even when it found no bus, and would end the process on the
        // next call that needs one; set back (nothing was learnt yet), so that a later read tries again:
        // the accessibility bus may start after us.
        atspi_exit();
        return false;
    }
    processConnected() = true;
    atspi_set_timeout(static_cast<gint>(kCallTimeout.count()), static_cast<gint>(kCallTimeout.count()));
    return true;
}

std::optional<std::string> AtspiSelection::focusedSelection(std::int32_t processIdentifier) {
    if (processIdentifier <= 0 || !connect()) return std::nullopt;
    Ref<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop) return std::nullopt;
    // What was cached from the bus's notices may be out of date: the application is asked afresh.
    atspi_accessible_clear_cache(desktop.get());
    GError* error = nullptr;
    const gint applications = atspi_accessible_get_child_count(desktop.get(), &error);
    if (failed(error)) return std::nullopt;
    for (gint i = 0; i < applications; ++i) {
        Ref<AtspiAccessible> application(atspi_accessible_get_child_at_index(desktop.get(), i, &error));
        if (failed(error) || !application) continue;
        const guint pid = atspi_accessible_get_process_id(application.get(), &error);
        if (failed(error) || static_cast<std::int32_t>(pid) != processIdentifier) continue;
        atspi_accessible_set_cache_mask(application.get(), ATSPI_CACHE_NONE);
        Search search;
        Ref<AtspiAccessible> focused = findFocused(application.get(), 0, search);
        if (!focused) continue;
        Ref<AtspiText> text(atspi_accessible_get_text_iface(focused.get()));
        if (!text) return std::nullopt;
        const gint selections = atspi_text_get_n_selections(text.get(), &error);
        if (failed(error)) return std::nullopt;
        std::string selected;
        for (gint s = 0; s < selections; ++s) {
            AtspiRange* range = atspi_text_get_selection(text.get(), s, &error);
            if (failed(error) || range == nullptr) return std::nullopt;
            const gint start = range->start_offset;
            const gint end = range->end_offset;
            g_free(range);
            if (end <= start) continue;
            gchar* part = atspi_text_get_text(text.get(), start, end, &error);
            if (failed(error) || part == nullptr) return std::nullopt;
            if (!selected.empty()) selected += '\n';
            selected += part;
            g_free(part);
        }
        return selected;
    }
    return std::nullopt;
}

}  // namespace corvane
