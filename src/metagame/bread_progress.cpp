/*
 * Answers the bread screens' questions from the player record and the level table. Callers count
 * breads from 0, while the record and the locale keys count from 1, so the shift is made here.
 */
#include "metagame/bread_progress.h"

#include <algorithm>

#include "player/ext/extension_method.h"
#include "player/mv_user.h"
#include "static_data/bread_level.h"

namespace MetaGame {

std::string BreadProgress::NameKey(int idx) {
    return "BREAD_NAME_" + std::to_string(idx + 1);
}

std::string BreadProgress::Name(int idx) {
    return VelkUtil::ExtensionMethod::Locale(NameKey(idx));
}

int BreadProgress::Level(int idx) {
    return MVUser::BreadLV(idx + 1);
}

int BreadProgress::Pieces(int idx) {
    return MVUser::BreadCnt(idx + 1);
}

std::shared_ptr<const Server::Static::BreadLevel> BreadProgress::NextLevel(int level) {
    if (level >= MAX_LEVEL)
        return nullptr;
    return Server::Static::BreadLevel::Get(level + 1);
}

int BreadProgress::Score(int level) {
    const auto row = Server::Static::BreadLevel::GetAtOrBelow(level);
    return row != nullptr ? row->score : 0;
}

float BreadProgress::GaugeFill(int held, int required) {
    if (required <= 0)
        return 1.0f;
    // With 5 of 10 held this gives 0.5 × 0.95 + 0.05 = 0.525; 20 of 10 gives 1.95, which the clamp
    // cuts to 1.
    const float fill =
        static_cast<float>(held) / static_cast<float>(required) * GAUGE_SHARE + GAUGE_START;
    return std::clamp(fill, 0.0f, 1.0f);
}

}  // namespace MetaGame
