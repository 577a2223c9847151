#pragma once

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "metagame/popup_alert.h"
#include "platform/core/routine.h"
#include "rankings/past_weeks.h"

namespace platform {
class GameObject;
class Text;
struct HttpResponse;
}  // namespace platform

namespace Rankings {

// The hall of fame: the final top places of one past week at a time, from the first week of
// the leaderboard to last week, browsed with two arrows. Weeks come from the shipped
// all-weeks snapshot, from their device copies, or are downloaded once each. OK shares the
// shown week as text; the picture button shares a screenshot of it, then its lines.
class PopupHallOfFame : public MetaGame::PopupAlert {
public:
    METAGAME_POPUP(PopupHallOfFame);
    using RankingUser = RankingManager::RankingUser;
    using WeekList = PastWeeks::WeekList;

    // The places shown, in two columns of five.
    static constexpr int RANK_LABELS = 10;
    static constexpr const char* SNAPSHOT_RESOURCE = "text/cached_data/lastRanking";
    // Where a downloaded all-weeks text is kept: the install folder may be read-only.
    static constexpr const char* SNAPSHOT_COPY = "/lastRanking.txt";
    static constexpr const char* COPY_PREFIX = "/lastRanking_";
    static constexpr float SHARE_TEXT_DELAY = 3.0f;
    static constexpr const char* KEY_HEADING = "UI_HALL_OF_FAME_TITLE";
    static constexpr const char* KEY_LINE = "UI_HALL_OF_FAME_LINE";
    static constexpr const char* KEY_LOADING = "UI_LOADING";
    static constexpr const char* KEY_SHARE_TITLE = "UI_SHARE_TITLE";
    static constexpr const char* KEY_SHARE_LINE = "UI_SHARE_RANK_LINE";
    static constexpr const char* SHARE_TOP = "＿人人人人人人人＿";
    static constexpr const char* SHARE_BOTTOM = "￣Y^Y^Y^Y^Y^Y^Y￣";
    static constexpr const char* ROUTINE_SHARE = "Co_Share";

    platform::GameObject* m_ShareTitle = nullptr;
    platform::GameObject* m_Close = nullptr;
    platform::GameObject* m_Left = nullptr;
    platform::GameObject* m_Right = nullptr;
    // The share buttons' row, which a screenshot leaves out as it does the close button.
    platform::GameObject* m_Buttons = nullptr;
    // The ribbon's caption; the week's title is m_Title.
    platform::Text* m_Heading = nullptr;
    std::array<platform::Text*, RANK_LABELS> m_Ranks{};

    std::map<std::string, WeekList> _lastRankingData;
    std::vector<std::string> _dateKeyList;
    std::vector<std::string> _titleList;
    int _idx = 0;

    PopupHallOfFame();
    ~PopupHallOfFame() override;

    void SetView(int idx);
    void OnLeft();
    void OnRight();
    // Shares the shown week as text; the popup stays open.
    void OnOk() override;
    // The picture button: a screenshot of the week, then its lines as text.
    void OnSharePicture();

    // The share text of a week titled `title` ("MM-dd-yyyy ~ MM-dd-yyyy").
    static std::string ShareText(const std::string& title, const WeekList& list);
    static std::string DeviceCopyPath(const std::string& key);
    static std::string SnapshotCopyPath();

protected:
    void OnEnable() override;

private:
    void RestoreScreenMode();
    // Each arrow shows while there is a week on its side.
    void UpdateArrows();
    void LoadSnapshot();
    void FillLabels(const WeekList& list);
    void ShowLoading();
    void Download(const std::string& key);
    void OnSnapshotFetched(const platform::HttpResponse& response);
    void OnWeekFetched(const std::string& key, const platform::HttpResponse& response);
    // Runs `handle` on the main thread with the answer of a GET of `url`, unless this popup
    // has gone by then.
    void Fetch(const std::string& url,
               std::function<void(PopupHallOfFame&, const platform::HttpResponse&)> handle);
    platform::Routine Co_Share();

    // Weeks whose list came from a device copy or a download, even when empty.
    std::set<std::string> loadedWeeks_;
    std::set<std::string> pendingWeeks_;
    bool snapshotPending_ = false;
    std::shared_ptr<PopupHallOfFame*> self_;
};

}  // namespace Rankings
