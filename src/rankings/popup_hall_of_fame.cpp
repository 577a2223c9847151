/*
 * Lets the player page through the final rankings of past weeks and share them. SetView is the
 * centre: it takes a week from memory, then from a copy on the device, and otherwise starts a
 * download. Each answer comes back through Fetch on the main thread, is stored, and calls SetView
 * again if the popup is visible. _lastRankingData holds the lists by week key, while loadedWeeks_
 * and pendingWeeks_ tell a week that is really empty from one not loaded and one on its way.
 */
#include "rankings/popup_hall_of_fame.h"

#include <algorithm>

#include "app/app_common.h"
#include "app/sound_manager.h"
#include "metagame/top_hud.h"
#include "platform/core/atomic_file.h"
#include "platform/core/folders.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/services/cloud/cloud_client.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"

namespace Rankings {
namespace {

using platform::null_safe::SetActive;
using platform::null_safe::SetText;
using VelkUtil::ExtensionMethod;

// Searches on from behind the inserted text, so a replacement that contains `from` is not replaced
// again. `from` must not be empty, or the search would match without end.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

// self_ is a shared token holding this popup's address. Requests keep a weak reference to it, so
// an answer that arrives after the popup is destroyed can tell and is dropped.
PopupHallOfFame::PopupHallOfFame() : self_(std::make_shared<PopupHallOfFame*>(this)) {}

PopupHallOfFame::~PopupHallOfFame() {
    *self_ = nullptr;
}

std::string PopupHallOfFame::DeviceCopyPath(const std::string& key) {
    return platform::Folders::PersistentDataPath() + COPY_PREFIX + key + ".txt";
}

std::string PopupHallOfFame::SnapshotCopyPath() {
    return platform::Folders::PersistentDataPath() + SNAPSHOT_COPY;
}

// Every opening starts at the newest week. With no weeks the index becomes -1 here, which SetView
// clamps to 0.
void PopupHallOfFame::OnEnable() {
    SetText(m_Heading, ExtensionMethod::Locale(KEY_HEADING));
    RestoreScreenMode();
    if (_lastRankingData.empty())
        LoadSnapshot();
    if (_dateKeyList.empty()) {
        auto weeks = PastWeeks::Before(MVUser::GetWeekStartDay());
        _dateKeyList = std::move(weeks.keys);
        _titleList = std::move(weeks.titles);
    }
    _idx = static_cast<int>(_dateKeyList.size()) - 1;
    SetView(_idx);
}

// Undoes everything Co_Share hides. It turns both arrows on, so the caller has to run UpdateArrows
// or SetView afterwards to hide the one that leads nowhere.
void PopupHallOfFame::RestoreScreenMode() {
    SetActive(m_ShareTitle, false);
    SetActive(m_Close, true);
    SetActive(m_Left, true);
    SetActive(m_Right, true);
    SetActive(m_Buttons, true);
    MetaGame::TopHud::Show(0);
}

void PopupHallOfFame::LoadSnapshot() {
    // A shipped snapshot is read at once, so the SetView that follows in OnEnable already sees its
    // weeks. When it exists, nothing is requested, even if it does not parse.
    if (auto text = platform::Resources::LoadText(SNAPSHOT_RESOURCE)) {
        if (!PastWeeks::ParseAll(*text, _lastRankingData))
            platform::Log::Warning("Hall of fame: the shipped snapshot is not an object");
        return;
    }
    const std::string root = platform::CloudClient::RootUrl();
    if (snapshotPending_ || root.empty())
        return;
    snapshotPending_ = true;
    Fetch(root + "last_ranking.json",
          [](PopupHallOfFame& popup, const auto& response) { popup.OnSnapshotFetched(response); });
}

// Kept in the data folder, since the install folder may be read-only; the text is used
// whether or not it could be written.
void PopupHallOfFame::OnSnapshotFetched(const platform::HttpResponse& response) {
    // Cleared before the answer is checked, so a failed request does not block a later one.
    snapshotPending_ = false;
    if (!response.ok())
        return;
    platform::Folders::EnsureDirectory(platform::Folders::PersistentDataPath());
    platform::AtomicFile::Write(SnapshotCopyPath(), response.body);
    if (!PastWeeks::ParseAll(response.body, _lastRankingData)) {
        platform::Log::Warning("Hall of fame: the weeks' answer is not an object");
        return;
    }
    // Redraws the week the player is on now, which may differ from the one shown when the request
    // went out.
    if (gameObject().activeInHierarchy())
        SetView(_idx);
}

void PopupHallOfFame::SetView(int idx) {
    const int weeks = static_cast<int>(_dateKeyList.size());
    // The inner max keeps the upper bound at 0 when there are no weeks; std::clamp needs its
    // bounds in order.
    _idx = std::clamp(idx, 0, std::max(weeks - 1, 0));
    UpdateArrows();
    if (weeks == 0) {
        SetText(m_Title, "");
        FillLabels({});
        return;
    }
    SetText(m_Title, _titleList[static_cast<size_t>(_idx)]);
    const std::string& key = _dateKeyList[static_cast<size_t>(_idx)];
    // Indexing creates an empty list for a week not seen before, so emptiness alone does not mean
    // loaded; the test below also asks loadedWeeks_.
    WeekList& list = _lastRankingData[key];
    if (!list.empty() || loadedWeeks_.count(key) != 0) {
        FillLabels(list);
        return;
    }
    if (auto text = platform::AtomicFile::Read(DeviceCopyPath(key))) {
        if (auto copy = PastWeeks::ParseWeek(*text)) {
            list = std::move(*copy);
            loadedWeeks_.insert(key);
            FillLabels(list);
            return;
        }
        platform::Log::Warning("Hall of fame: " + DeviceCopyPath(key) +
                               " does not read; the week is downloaded again");
    }
    // The loading text goes up first because Download may return without a request, when the week
    // is already pending or there is no root address.
    ShowLoading();
    Download(key);
}

// Places beyond the week's entries are cleared, so a short week does not show another's.
void PopupHallOfFame::FillLabels(const WeekList& list) {
    const std::string line = ExtensionMethod::Locale(KEY_LINE);
    for (size_t i = 0; i < m_Ranks.size(); ++i) {
        // The arguments are place, score, name; ShareText passes place, name, score, so the two
        // localised lines are not interchangeable.
        SetText(m_Ranks[i],
                i < list.size()
                    ? ExtensionMethod::Fill(line, {std::to_string(i + 1),
                                                   VelkUtil::NumberFormat::Grouped(list[i].score),
                                                   list[i].displayName})
                    : std::string());
    }
}

void PopupHallOfFame::ShowLoading() {
    const std::string loading = ExtensionMethod::Locale(KEY_LOADING);
    for (platform::Text* label : m_Ranks)
        SetText(label, loading);
}

void PopupHallOfFame::Download(const std::string& key) {
    const std::string root = platform::CloudClient::RootUrl();
    if (root.empty() || pendingWeeks_.count(key) != 0)
        return;
    // Paging away and back while the answer is due finds the key here and does not ask twice.
    // OnWeekFetched removes it.
    pendingWeeks_.insert(key);
    const std::string url = root + "last_ranking/" + key + ".json";
    platform::Log::Info(url);
    // The key is captured by value, as the answer arrives after this call has returned.
    Fetch(url, [key](PopupHallOfFame& popup, const auto& response) {
        popup.OnWeekFetched(key, response);
    });
}

// A week not published yet answers 404: nothing is stored, so a later visit asks again.
void PopupHallOfFame::OnWeekFetched(const std::string& key,
                                    const platform::HttpResponse& response) {
    // Removed whatever the outcome, or a failed week could not be requested again.
    pendingWeeks_.erase(key);
    if (!response.ok()) {
        platform::Log::Info("Hall of fame: week " + key + " is not there (" +
                            std::to_string(response.status) + ")");
        return;
    }
    // Parsed before it is written, so an answer that is not a week does not become the device
    // copy.
    auto list = PastWeeks::ParseWeek(response.body);
    if (!list) {
        platform::Log::Warning("Hall of fame: the answer for week " + key + " is not a week");
        return;
    }
    platform::Folders::EnsureDirectory(platform::Folders::PersistentDataPath());
    platform::AtomicFile::Write(DeviceCopyPath(key), response.body);
    _lastRankingData[key] = std::move(*list);
    // Marks the week as loaded even if its list is empty; without this SetView would go on to the
    // device copy again.
    loadedWeeks_.insert(key);
    if (gameObject().activeInHierarchy())
        SetView(_idx);
}

void PopupHallOfFame::Fetch(
    const std::string& url,
    std::function<void(PopupHallOfFame&, const platform::HttpResponse&)> handle) {
    std::weak_ptr<PopupHallOfFame*> self = self_;
    platform::CloudClient::FetchUrl(
        url, [self, handle = std::move(handle)](const platform::HttpResponse& response) {
            // The answer is copied into a main-thread task, and the popup is looked up only when
            // that task runs, since it may be destroyed in between.
            platform::MainThreadQueue::Post([self, handle, response] {
                if (auto popup = self.lock(); popup && *popup != nullptr)
                    handle(**popup, response);
            });
        });
}

// With three weeks, index 2 shows just the left arrow and index 0 just the right one. With no
// weeks both are hidden.
void PopupHallOfFame::UpdateArrows() {
    const int weeks = static_cast<int>(_dateKeyList.size());
    SetActive(m_Left, _idx > 0);
    SetActive(m_Right, _idx < weeks - 1);
}

// No range check is needed here or in OnRight, because SetView clamps the index.
void PopupHallOfFame::OnLeft() {
    SetView(_idx - 1);
    App::SoundManager::PlayFX_BTN();
}

void PopupHallOfFame::OnRight() {
    SetView(_idx + 1);
    App::SoundManager::PlayFX_BTN();
}

void PopupHallOfFame::OnOk() {
    App::SoundManager::PlayFX_BTN();
    const std::string title = m_Title != nullptr ? m_Title->text() : std::string();
    // Uses find and not indexing, so sharing adds no entry to the map. A week without data is
    // shared with an empty list.
    const auto week = _dateKeyList.empty()
                          ? _lastRankingData.end()
                          : _lastRankingData.find(_dateKeyList[static_cast<size_t>(_idx)]);
    const std::string text =
        ShareText(title, week != _lastRankingData.end() ? week->second : WeekList{});
    if (App::AppCommon* root = App::AppCommon::instance())
        root->ShareNative(text);
}

std::string PopupHallOfFame::ShareText(const std::string& title, const WeekList& list) {
    std::string week = title;
    // The year has to go before the dashes turn into dots, or "-2020" would no longer match.
    // "01-12-2020 ~ 01-18-2020" becomes "01.12 ~ 01.18"; a later year stays, as in "01.03.2021".
    ReplaceAll(week, "-2020", "");
    std::replace(week.begin(), week.end(), '-', '.');
    std::string text = std::string(SHARE_TOP) + "\n";
    text += ExtensionMethod::Locale(KEY_SHARE_TITLE) + "\n";
    text += "   [ " + week + " ]\n";
    text += std::string(SHARE_BOTTOM) + "\n";
    text += "\n";
    const std::string line = ExtensionMethod::Locale(KEY_SHARE_LINE);
    for (size_t i = 0; i < list.size(); ++i)
        text += ExtensionMethod::Fill(line, {std::to_string(i + 1), list[i].displayName,
                                             VelkUtil::NumberFormat::Grouped(list[i].score)}) +
                "\n";
    return text;
}

void PopupHallOfFame::OnSharePicture() {
    App::SoundManager::PlayFX_BTN();
    // A tap during the wait for the text starts over, so the text goes out once.
    StopRoutine(ROUTINE_SHARE);
    StartRoutine(Co_Share(), ROUTINE_SHARE);
}

// Sends the picture first and the text after a delay. Arrows, buttons, X and top HUD are hidden
// for a frame before the capture, so the change is drawn, and come back before the wait for the
// text.
platform::Routine PopupHallOfFame::Co_Share() {
    SetActive(m_ShareTitle, true);
    SetActive(m_Close, false);
    SetActive(m_Left, false);
    SetActive(m_Right, false);
    SetActive(m_Buttons, false);
    MetaGame::TopHud::Hide();
    co_await platform::NextFrame();
    platform::Folders::EnsureDirectory(platform::Folders::PersistentDataPath());
    platform::Application* app = platform::Application::Current();
    // Without a capture no picture is offered, but the screen is still restored and the text still
    // goes out.
    const bool captured = app != nullptr && app->Capture(App::AppCommon::SharePicturePath());
    co_await platform::NextFrame();
    App::AppCommon* root = App::AppCommon::instance();
    if (captured && root != nullptr)
        root->ShareNativeWithFile(App::AppCommon::SharePicturePath());
    co_await platform::NextFrame();
    RestoreScreenMode();
    UpdateArrows();
    co_await platform::WaitForSeconds(SHARE_TEXT_DELAY);
    std::string text;
    // Read from the labels after the wait, so it is what the popup shows at that moment. Unused
    // places add blank lines.
    for (const platform::Text* label : m_Ranks)
        text += (label != nullptr ? label->text() : std::string()) + "\n";
    if (root != nullptr)
        root->ShareNative(text);
}

}  // namespace Rankings
