// The shell's device services: sharing, the support mail, the rating prompts and the local
// reminders, each handed to the platform's desktop stand-in.
#include <fmt/format.h>

#include <chrono>

#include "app/app_common.h"
#include "app/popup_manager_entry.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/services/analytics.h"
#include "platform/services/local_notifications.h"
#include "platform/services/share_sheet.h"
#include "platform/services/url_handler.h"
#include "player/ext/extension_method.h"
#include "static_data/systems.h"

#ifndef MORVALE_VERSION
#define MORVALE_VERSION "0.0.0"
#endif

namespace App {
namespace {

using VelkUtil::ExtensionMethod;

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

std::string ReviewAskKey() {
    return std::string(AppCommon::KEY_REVIEW_ASK) + AppCommon::AppVersion();
}

}  // namespace

std::string AppCommon::REVIEW_URL() {
    return Statics::Systems::Get(Statics::Systems::ID::MARKET_URL_AOS);
}

std::string AppCommon::AppVersion() {
    return MORVALE_VERSION;
}

bool AppCommon::IsReviewAsk() {
    return platform::Prefs::GetInt(ReviewAskKey(), 0) == 1;
}

void AppCommon::IsReviewAsk(bool asked) {
    platform::Prefs::SetInt(ReviewAskKey(), asked ? 1 : 0);
    platform::Prefs::Save();
}

int AppCommon::PushEnable() {
    return platform::Prefs::GetInt(KEY_PUSH_ENABLE, 1);
}

void AppCommon::PushEnable(int enable) {
    platform::Prefs::SetInt(KEY_PUSH_ENABLE, enable);
}

std::string AppCommon::PushToken() {
    return platform::Prefs::GetString(KEY_PUSH_TOKEN, "");
}

void AppCommon::PushToken(const std::string& token) {
    platform::Prefs::SetString(KEY_PUSH_TOKEN, token);
}

// The desktop has no share sheet: the text goes to the clipboard, and a toast says so.
void AppCommon::ShareNative(const std::string& contents) {
    const std::string text = contents + "\n" + REVIEW_URL();
    platform::Log::Info(text);
    platform::ShareSheet::ShareText(text, SHARE_TARGET);
    MetaGame::PopupManagerEntry::ShowToast(ExtensionMethod::Locale(KEY_SHARE_COPIED));
}

std::string AppCommon::SharePicturePath() {
    return platform::Folders::PersistentDataPath() + "/share.png";
}

void AppCommon::ShareNativeWithFile(const std::string& path) {
    const std::string title = ExtensionMethod::Locale("OPTION_SHARE_BODY") + "\n" + REVIEW_URL();
    platform::ShareSheet::ShareFile(title, path, SHARE_TARGET);
    MetaGame::PopupManagerEntry::ShowToast(ExtensionMethod::Locale(KEY_SHARE_FILE_COPIED));
}

// URL escaping puts "+" for a space, and mail clients read that "+" literally; "%20" they
// read as the space it is. A "+" of the text itself is "%2B" by then.
std::string AppCommon::EscapeURL(const std::string& url) {
    std::string escaped;
    for (unsigned char c : url) {
        if (IsUnreserved(c))
            escaped += static_cast<char>(c);
        else if (c == ' ')
            escaped += '+';
        else
            escaped += fmt::format("%{:02X}", c);
    }
    std::string spaced;
    for (char c : escaped) {
        if (c == '+')
            spaced += "%20";
        else
            spaced += c;
    }
    return spaced;
}

// The user-info prefix is escaped like the rest: joined raw, its line breaks and a user id
// from outside would make a malformed URL.
std::string AppCommon::SupportMailUrl() const {
    const std::string to = Statics::Systems::Get(Statics::Systems::ID::HELP_TO);
    const std::string subject = EscapeURL(ExtensionMethod::Locale("EMAIL_SUBJECT"));
    std::string body = EscapeURL(ExtensionMethod::Locale("EMAIL_BODY"));
    if (!ExtensionMethod::IsNullOrEmpty(_cloudUid))
        body = EscapeURL(MAIL_USER_INFO + _cloudUid + MAIL_USER_INFO_END) + body;
    return "mailto:" + to + "?subject=" + subject + "&body=" + body;
}

void AppCommon::SendEmail() {
    OpenURL(SupportMailUrl());
}

void AppCommon::OpenURL(const std::string& url) {
    platform::UrlHandler::Open(url);
}

void AppCommon::ShowEnjoy() {
    platform::Analytics::LogEvent("funnel_rate_popup");
    const MetaGame::DialogTexts texts{
        .title = ExtensionMethod::LocaleUpper("ENJOY_TITLE"),
        .contents = ExtensionMethod::Locale("ENJOY_CONTENTS"),
        .left = ExtensionMethod::Locale("ENJOY_NO"),
        .right = ExtensionMethod::Locale("ENJOY_YES"),
    };
    MetaGame::PopupManagerEntry::ShowConfirm(
        texts,
        [] {
            MetaGame::PopupManagerEntry::CloseCurrentPopup();
            if (_instance != nullptr)
                _instance->SendEmail();
        },
        [] {
            MetaGame::PopupManagerEntry::CloseCurrentPopup();
            platform::Analytics::LogEvent("funnel_rate_enjoy");
            DelayCall(
                [] {
                    if (_instance != nullptr)
                        _instance->ShowRateUs();
                },
                RATE_US_DELAY);
        });
}

void AppCommon::ShowRateUs() {
    const MetaGame::DialogTexts texts{
        .title = ExtensionMethod::LocaleUpper("RATEUS_CONTENTS"),
        .contents = ExtensionMethod::Locale("RATEUS_CONTENTS"),
        .left = ExtensionMethod::Locale("RATEUS_LATER"),
        .right = ExtensionMethod::Locale("RATEUS_RATE"),
    };
    MetaGame::PopupManagerEntry::ShowConfirm(texts, nullptr, [] {
        MetaGame::PopupManagerEntry::CloseCurrentPopup();
        IsReviewAsk(true);
        OpenURL(REVIEW_URL());
        platform::Analytics::LogEvent("funnel_rate_reveiw");
    });
}

// The phone's notification also takes a colour, sound, vibration, light and channel; the
// desktop's shows a title and a body.
void AppCommon::RegistLocalNotification(int id, const std::string& title, const std::string& body,
                                        platform::LocalTime fireTime) {
    const auto delay =
        std::chrono::duration_cast<std::chrono::milliseconds>(fireTime - platform::Clock::Now());
    platform::LocalNotifications::Schedule(id, static_cast<std::int64_t>(delay.count()), title,
                                           body);
}

void AppCommon::CancelAllLocalNotification() {
    for (int id = 1; id <= REMINDER_CANCEL_LAST_ID; ++id)
        platform::LocalNotifications::Cancel(id);
    platform::LocalNotifications::ClearShown();
}

}  // namespace App
