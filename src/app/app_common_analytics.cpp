// The shell's predefined analytics events, all dropped while the cloud backend is unavailable.
#include <nlohmann/json.hpp>

#include "app/app_common.h"
#include "platform/services/analytics.h"

namespace App {
namespace {

// Checks availability when the event is sent and does not queue, so a dropped event stays lost.
// The default is an explicit empty object because a default-constructed json would be null.
void SendTested(const char* name,
                nlohmann::ordered_json params = nlohmann::ordered_json::object()) {
    if (AppCommon::IsCloudAvailable())
        platform::Analytics::LogEvent(name, std::move(params));
}

}  // namespace

void AppCommon::Analytics_SpendVirtualCurrency(const std::string& name, int amount) {
    // The pairs become one JSON object: "sword" and 30 give {"item_name":"sword","value":30}.
    SendTested(EVENT_SPEND_VIRTUAL_CURRENCY, {{PARAM_ITEM_NAME, name}, {PARAM_VALUE, amount}});
}

void AppCommon::Analytics_Login() {
    SendTested(EVENT_LOGIN, {{PARAM_METHOD, LOGIN_METHOD}});
}

void AppCommon::Analytics_SignUp(const std::string& platform) {
    SendTested(EVENT_SIGN_UP, {{PARAM_METHOD, platform}});
}

void AppCommon::Analytics_TutorialBegin() {
    SendTested(EVENT_TUTORIAL_BEGIN);
}

void AppCommon::Analytics_TutorialComplete() {
    SendTested(EVENT_TUTORIAL_COMPLETE);
}

// The int overload selects a different event: Analytics_TutorialBegin(7) sends level_up with level
// 7.
void AppCommon::Analytics_TutorialBegin(int level) {
    SendTested(EVENT_LEVEL_UP, {{PARAM_LEVEL, level}});
}

}  // namespace App
