#include "player/user_autosave.h"

#include "platform/host/application.h"
#include "player/mv_user.h"

void UserAutosave::Awake() {
    // The listener needs nothing of this component, so it may outlive it.
    if (platform::Application* app = platform::Application::Current())
        app->AddQuitListener([] { MVUser::Save(); });
}

void UserAutosave::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus)
        MVUser::Save();
}
