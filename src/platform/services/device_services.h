#pragma once

namespace platform {

// Whether the device services (clipboard, URL handler, desktop notifications) reach the
// desktop, as in a windowed run, or only record what they would have done: headless runs,
// tests and scripts never open a browser or a mail client. Off until the window opens.
class DeviceServices {
public:
    static void SetLive(bool live);
    static bool IsLive();
    static void Reset();
};

}  // namespace platform
