#pragma once

namespace App {

// Builds the first scene in the order the start-up needs: the table loader, the lobby and
// the popup layer set themselves up before the root object starts.
class GameScene {
public:
    static void Build();
    // The state dump's keys that belong to the shell (language, analytics) and the shell's
    // entry points for scripts.
    static void RegisterDumps();
    // The device services' keys (share, mail, reminders) and their entry points for scripts.
    static void RegisterDeviceServices();
};

}  // namespace App
