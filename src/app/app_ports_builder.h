// Which port goes into which field of AppPorts, written once: the entry point and the tests and benchmarks
// each gather their ports in one "port set" (a struct whose members carry the names of AppPorts' fields)
// and build AppPorts from it here, so none of them lists the fields again.
//
// A member is taken for the field of its name: an object, a reference, a pointer or a unique_ptr to the
// port. The ports AppPorts needs must be there (a set without one does not compile). The optional ones
// stay absent (null, empty) when the set has no member of that name, or when its pointer is null, so a
// set that names an optional port otherwise (`monitors` for `eventMonitors`) leaves it out; a set that
// must hold every port, the executable's, says so with OptionalPorts::required, and then one misnamed
// or missing does not compile either. Without a `bundle` member the build's own app information is taken.
#pragma once

#include <memory>
#include <type_traits>

#include "app/app_ports.h"
#include "platform/bundle.h"

namespace corvane {
namespace app_ports_builder {

template <class T>
T& port(T& object) {
    return object;
}
template <class T>
T& port(T* pointer) {
    return *pointer;
}
template <class T, class D>
T& port(std::unique_ptr<T, D>& owned) {
    return *owned;
}

template <class T>
T* optionalPort(T& object) {
    return &object;
}
template <class T>
T* optionalPort(T* pointer) {
    return pointer;
}
template <class T, class D>
T* optionalPort(std::unique_ptr<T, D>& owned) {
    return owned.get();
}

template <class PortSet>
const BundleInfo& bundle(PortSet& set) {
    if constexpr (requires { set.bundle; })
        return port(set.bundle);
    else
        return mainBundleInfo();
}

// A set with a member for each optional port of AppPorts, under the field's name.
template <class PortSet>
concept HasEveryOptionalPort = requires(PortSet& set) {
    set.folderWatcher;
    set.textRecognizer;
    set.editBeforePaste;
    set.reviewRequester;
    set.hotKeys;
    set.menuItemViews;
    set.makeSettingsWindowController;
    set.screens;
    set.languageRecognizer;
    set.translator;
    set.makeTranslatePanel;
    set.keyboardInputSources;
    set.makeAppendCopyHud;
    set.htmlConverter;
    set.panelWindows;
    set.customMenuContent;
};

}  // namespace app_ports_builder

// Whether a port set may leave optional ports out (the tests' and benchmarks' sets) or must hold every
// one of them under its field's name (the executable's).
enum class OptionalPorts { mayBeLeftOut, required };

// AppPorts over the ports of `set`, which must outlive what is built on them.
template <OptionalPorts kOptionalPorts = OptionalPorts::mayBeLeftOut, class PortSet>
requires(kOptionalPorts == OptionalPorts::mayBeLeftOut ||
         app_ports_builder::HasEveryOptionalPort<PortSet>) AppPorts appPortsFrom(PortSet& set) {
    using app_ports_builder::optionalPort;
    using app_ports_builder::port;
    AppPorts ports{
        .loop = port(set.loop),
        .defaults = port(set.defaults),
        .notifications = port(set.notifications),
        .paths = port(set.paths),
        .pasteboard = port(set.pasteboard),
        .workspace = port(set.workspace),
        .statusItem = port(set.statusItem),
        .menuPresenter = port(set.menuPresenter),
        .alerts = port(set.alerts),
        .application = port(set.application),
        .eventMonitors = port(set.eventMonitors),
        .bundle = app_ports_builder::bundle(set),
        .accessibility = port(set.accessibility),
        .keyEvents = port(set.keyEvents),
        .loginItem = port(set.loginItem),
        .terminal = port(set.terminal),
        .selfUpdater = port(set.selfUpdater),
        .assets = port(set.assets),
        .makeSerialQueue = set.makeSerialQueue,
    };
    // The optional ports, each only where the set has it.
    if constexpr (requires { set.folderWatcher; }) ports.folderWatcher = optionalPort(set.folderWatcher);
    if constexpr (requires { set.textRecognizer; }) ports.textRecognizer = optionalPort(set.textRecognizer);
    if constexpr (requires { set.editBeforePaste; })
        ports.editBeforePaste = optionalPort(set.editBeforePaste);
    if constexpr (requires { set.reviewRequester; })
        ports.reviewRequester = optionalPort(set.reviewRequester);
    if constexpr (requires { set.hotKeys; }) ports.hotKeys = optionalPort(set.hotKeys);
    if constexpr (requires { set.menuItemViews; }) ports.menuItemViews = optionalPort(set.menuItemViews);
    if constexpr (requires { set.makeSettingsWindowController; })
        ports.makeSettingsWindowController = set.makeSettingsWindowController;
    if constexpr (requires { set.screens; }) ports.screens = optionalPort(set.screens);
    if constexpr (requires { set.languageRecognizer; })
        ports.languageRecognizer = optionalPort(set.languageRecognizer);
    if constexpr (requires { set.translator; }) ports.translator = optionalPort(set.translator);
    if constexpr (requires { set.makeTranslatePanel; }) ports.makeTranslatePanel = set.makeTranslatePanel;
    if constexpr (requires { set.keyboardInputSources; })
        ports.keyboardInputSources = optionalPort(set.keyboardInputSources);
    if constexpr (requires { set.makeAppendCopyHud; }) ports.makeAppendCopyHud = set.makeAppendCopyHud;
    if constexpr (requires { set.htmlConverter; }) ports.htmlConverter = optionalPort(set.htmlConverter);
    if constexpr (requires { set.panelWindows; }) ports.panelWindows = optionalPort(set.panelWindows);
    if constexpr (requires { set.customMenuContent; })
        ports.customMenuContent = optionalPort(set.customMenuContent);
    return ports;
}

}  // namespace corvane
