// Piece generation: the batches fed to the rail and the bread type draw.
#include <algorithm>

#include "ingame/engine.h"
#include "ingame/play_data.h"
#include "ingame/rail.h"
#include "platform/core/random.h"
#include "player/mv_user.h"

namespace InGame {
namespace {

constexpr int BOMB_PLACE = 40;
constexpr int SAME_FOOD_PLACE = 20;
constexpr int COIN_EVERY = 5;
constexpr int COIN_PERCENT = 50;
constexpr int MAX_TYPES = 8;
constexpr int REDRAWS = 2;

bool OddDraw() {
    return platform::Random::Range(0, 10) % 2 == 1;
}

}  // namespace

void Engine::InitFoodRail(bool insertDumy) {
    if (m_BreadRail == nullptr)
        return;
    const int n = static_cast<int>(m_BreadRail->m_Breads.size());
    const int count = insertDumy ? BATCH_SIZE + n : BATCH_SIZE;
    std::vector<Bread::DataPtr> list(
        static_cast<size_t>(insertDumy ? BATCH_SIZE + 2 * n : BATCH_SIZE));
    for (int i = 0; i < count; ++i) {
        EItem curItem = EItem::None;
        if (i == BOMB_PLACE && MVUser::Item1_Equip) {
            // Even chance per batch, and never more than two batches in a row without it.
            if (item1_passCnt <= 1 && OddDraw()) {
                ++item1_passCnt;
            } else {
                item1_passCnt = 0;
                curItem = EItem::Boomb;
            }
        } else if (i == SAME_FOOD_PLACE && MVUser::Item2_Equip) {
            if (item2_passCnt > 1 || OddDraw()) {
                item2_passCnt = 0;
                curItem = EItem::SameFood;
            } else {
                ++item2_passCnt;
            }
        } else if (i % COIN_EVERY == 0) {
            if (platform::Random::Range(0, 100) < COIN_PERCENT)
                curItem = EItem::Coin;
        }
        list[static_cast<size_t>(i)] = GetRandomBread(0, curItem);
    }
    m_BreadRail->Set(list, insertDumy);
}

EBread Engine::DrawBreadType() const {
    const int m = std::min(PlayData::currentLevel + 1, MAX_TYPES);
    return static_cast<EBread>(
        _currentTypeList[static_cast<size_t>(platform::Random::Range(0, m))]);
}

Bread::DataPtr Engine::GetRandomBread(int /*idx*/, EItem curItem) {
    EBread chosen = DrawBreadType();
    // A type may repeat once freely; a third in a row has to win the re-draws too.
    for (int r = 0; r < REDRAWS && _isPrvSameBread && chosen == _prvRndFood; ++r)
        chosen = DrawBreadType();
    _isPrvSameBread = chosen == _prvRndFood;
    _prvRndFood = chosen;
    return std::make_shared<Bread::Data>(Bread::Data{chosen, curItem});
}

}  // namespace InGame
