#include "rankings/cell_ranking.h"

#include "app/app_common.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/null_safe.h"
#include "platform/ui/text.h"
#include "player/ext/extension_method.h"
#include "player/ext/number_format.h"
#include "player/mv_user.h"
#include "rankings/ranking_manager.h"

namespace Rankings {
namespace {

using platform::null_safe::SetText;
using VelkUtil::ExtensionMethod;

// The UTF-16 code units of the UTF-8 sequence its lead byte starts; a stray continuation
// byte counts as nothing, so bad bytes never split a character.
int Utf16Units(unsigned char lead) {
    if ((lead & 0xC0) == 0x80)
        return 0;
    return lead >= 0xF0 ? 2 : 1;
}

}  // namespace

void CellRanking::onUpdateItem(int idx) {
    const auto& list = RankingManager::rankingDataList;
    if (idx < 0 || static_cast<size_t>(idx) >= list.size())
        return;
    // Named after the entry it shows, so a script can find the row.
    if (std::string name = "Cell" + std::to_string(idx); gameObject().name() != name)
        gameObject().SetName(std::move(name));
    const auto& entry = list[static_cast<size_t>(idx)];
    const std::string name = ExtensionMethod::IsNullOrEmpty(entry.displayName)
                                 ? ExtensionMethod::Locale(KEY_ANONYMOUS)
                                 : entry.displayName;
    SetInfo(entry.rank, name, entry.score, entry.id == App::AppCommon::CLOUD_UID());
}

void CellRanking::SetInfo(int rank, const std::string& userName, std::optional<std::int64_t> score,
                          bool bgEnable) {
    SetText(m_Rank, rank == 0 ? NO_VALUE : std::to_string(rank));
    SetText(m_UserName, bgEnable ? MVUser::UserName() : Shorten(userName));
    SetText(m_Score, score && *score != 0 ? VelkUtil::NumberFormat::Grouped(*score) : NO_VALUE);
    if (m_Bg != nullptr)
        m_Bg->SetEnabled(bgEnable);
}

std::string CellRanking::Shorten(std::string_view name) {
    int units = 0;
    for (size_t at = 0; at < name.size(); ++at) {
        const int more = Utf16Units(static_cast<unsigned char>(name[at]));
        if (units + more > NAME_UNITS)
            return std::string(name.substr(0, at)) + CUT_MARK;
        units += more;
    }
    return std::string(name);
}

}  // namespace Rankings
