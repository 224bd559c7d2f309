// A keyboard of its own for the desktop tests, standing in for the user's physical keyboard: the XTEST
// keyboard of an extra master device, attached to the core keyboard as a real keyboard is. Keys it holds
// are down for every application, and only it can let them go: a synthetic release posted on the core
// XTEST keyboard does not lift them (the server drops a release for a key that device never pressed).
#pragma once

#include <string>

// Xlib last: its macros must not meet the Qt headers.
#include <X11/Xlib.h>
#include <X11/extensions/XInput.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

namespace corvane::testing {

class SecondKeyboard {
  public:
    SecondKeyboard() {
        display_ = XOpenDisplay(nullptr);
        if (display_ == nullptr) return;
        int opcode = 0, event = 0, error = 0;
        int major = 2, minor = 2;
        if (!XQueryExtension(display_, "XInputExtension", &opcode, &event, &error) ||
            XIQueryVersion(display_, &major, &minor) != Success)
            return;
        XIAddMasterInfo add{};
        add.type = XIAddMaster;
        add.name = const_cast<char*>(kName);
        add.send_core = True;
        add.enable = True;
        XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
        XSync(display_, False);
        const int coreKeyboard = deviceId("Virtual core keyboard");
        slave_ = deviceId(std::string(kName) + " XTEST keyboard");
        master_ = deviceId(std::string(kName) + " keyboard");
        if (coreKeyboard < 0 || slave_ < 0) return;
        XIAttachSlaveInfo attach{};
        attach.type = XIAttachSlave;
        attach.deviceid = slave_;
        attach.new_master = coreKeyboard;
        XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&attach), 1);
        XSync(display_, False);
        device_ = XOpenDevice(display_, static_cast<XID>(slave_));
    }
    ~SecondKeyboard() {
        if (display_ == nullptr) return;
        if (device_ != nullptr) XCloseDevice(display_, device_);
        if (master_ >= 0) {
            XIRemoveMasterInfo remove{};
            remove.type = XIRemoveMaster;
            remove.deviceid = master_;
            remove.return_mode = XIFloating;
            XIChangeHierarchy(display_, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
        }
        XCloseDisplay(display_);
    }
    SecondKeyboard(const SecondKeyboard&) = delete;
    SecondKeyboard& operator=(const SecondKeyboard&) = delete;

    bool isReady() const { return device_ != nullptr; }

    // Presses or lets go the key of this key name ("Shift_L", "v").
    void key(const char* name, bool down) {
        if (device_ == nullptr) return;
        const ::KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(name));
        XTestFakeDeviceKeyEvent(display_, device_, code, down ? True : False, nullptr, 0, CurrentTime);
        XSync(display_, False);
    }

  private:
    static constexpr const char* kName = "corvane second";

    int deviceId(const std::string& name) {
        int count = 0;
        XIDeviceInfo* devices = XIQueryDevice(display_, XIAllDevices, &count);
        int id = -1;
        for (int i = 0; i < count && id < 0; ++i)
            if (devices[i].name != nullptr && name == devices[i].name) id = devices[i].deviceid;
        XIFreeDeviceInfo(devices);
        return id;
    }

    Display* display_ = nullptr;
    XDevice* device_ = nullptr;
    int slave_ = -1;
    int master_ = -1;
};

}  // namespace corvane::testing
