/*
 * Drives one bread-sorting round from tap to scored match. A tap enters through OnLeft or OnRight
 * and goes to GetFood, where CheckFood compares the front piece of the rail with the types on that
 * side. On a match, MatchFood scores it, starts the effects and slides the rail; when the slide
 * finishes, CompleteMatch applies the piece's item and counts towards the next level. Items feed
 * back into the same path: a bomb calls MatchFood through AutoMatch, without scoring. InitFoodRail
 * refills the rail in batches, and PlayData's pause flag keeps taps out while a slide runs.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stack>
#include <string_view>
#include <vector>

#include "ingame/bread.h"
#include "ingame/e_bread.h"
#include "ingame/e_item.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/core/scene_singleton.h"
#include "platform/core/vector3.h"
#include "platform/render/sprite.h"

namespace platform {
class GameObject;
class Image;
class ParticleSystem;
}  // namespace platform

class SpriteAnimator;
class SpriteImport;

namespace InGame {

class Rail;

// The round controller: one timed round from the ready count to the end-of-round callback,
// with its clock and single continuation, score, combo, fever, stage levels, piece
// generation, sorting and items. One in the scene; the static entry points act on it.
class Engine : public platform::Component {
public:
    using EBread = InGame::EBread;
    using EItem = InGame::EItem;
    using CALLBACK_VOID = std::function<void()>;

    static constexpr int INIT_LEVEL = 1;
    static constexpr float TIME_LIMIT = 60.0f;
    // Finished slides per level step: CompleteMatch adds a bread type when the count reaches 50,
    // 100, 150 and so on.
    static constexpr int LEVELUP_CONT = 50;
    static constexpr int FEVER_COUNT = 15;
    static constexpr float FEVER_LIMIT_SEC = 1.0f;
    // Serves both as the number shown by the time effect and as the value stored in _timeBindTime,
    // so the two agree.
    static constexpr float TIME_FX_VALUE = 3.0f;
    static constexpr float SAME_FX_INTERVAL = 0.05f;
    static constexpr float BOOMB_FX_INTERVAL = 0.1f;
    static constexpr int BOOMB_FX_COUNT = 7;

    static constexpr float CONTINUE_TIME = 15.0f;
    static constexpr float WARN_RATIO = 0.3f;
    static constexpr float WARN_PITCH = 1.2f;
    // Has to stay above the item places in InitFoodRail (20 and 40), or its loop would not reach
    // them and those items would stop appearing.
    static constexpr int BATCH_SIZE = 50;
    static constexpr int SIDE_IMAGES = 4;
    // The side images' scale at rest, where the match pop ends.
    static constexpr platform::Vector3 SIDE_REST_SCALE{0.7f, 0.7f, 1.0f};

    // Static, so the value outlives an Engine instance and stays until something writes it again.
    static inline bool IsFever = false;
    static inline platform::SceneSingleton<Engine> singleton;

    platform::GameObject* m_Ps = nullptr;
    Rail* m_BreadRail = nullptr;
    SpriteAnimator* m_Fx_Fail = nullptr;
    // Runs parallel to _left, as m_RightBread does to _right: the index CheckFood finds in the
    // type list picks the image here. Entries may be null.
    std::array<platform::Image*, SIDE_IMAGES> m_LeftBread{};
    std::array<platform::Image*, SIDE_IMAGES> m_RightBread{};
    platform::Image* m_RightLight = nullptr;
    platform::Image* m_LeftLight = nullptr;
    // Together with m_LeftBg, gives the start point of the flying copy; without either one the
    // copy starts at its target.
    platform::Image* m_RightBg = nullptr;
    platform::Image* m_LeftBg = nullptr;
    SpriteImport* m_UIBread = nullptr;
    // Switched off while a match highlight fades and on again when the fade ends.
    platform::GameObject* m_Light = nullptr;

    static void PlayGame(CALLBACK_VOID onGameEnd);
    // Stops the round without calling back; the statistics stay for the result screens.
    static void Clean();
    static void SetFeverMode(bool isFever);
    static platform::SpritePtr GetSprite(std::string_view spName);
    static void OnLeft();
    static void OnRight();

    // Read-only views of the round for the HUD, the state dump and the tests.
    float timeCounter() const { return _timeCounter; }
    float limitTime() const { return _limitTime; }
    float timeBindTime() const { return _timeBindTime; }
    int collectCounter() const { return _collectCounter; }
    int currentFeverCount() const { return feverCount; }
    bool showedTimeOut() const { return isShowTimeOut; }
    bool introRunning() const { return _introRunning; }
    const std::vector<EBread>& left() const { return _left; }
    const std::vector<EBread>& right() const { return _right; }
    const std::array<std::int32_t, 9>& currentTypeList() const { return _currentTypeList; }
    // The type is used as an index with no range check, so it must convert to 0 to 8.
    int breadScore(EBread type) const { return _breadScore[static_cast<size_t>(type)]; }
    // Item 1 is the bomb's counter; any other number returns that of the same-food item.
    int passCount(int item) const { return item == 1 ? item1_passCnt : item2_passCnt; }

    // --- Match effects: read-only views for the tests.
    size_t fxPoolCount() const { return _fxPool.size(); }
    // --- End of match effects.

    ~Engine() override;

protected:
    void Awake() override;

private:
    // Round rules.
    void InitStage();
    void SetStageLevel(int level);
    void IncreaseBreadType();
    void ResetTimer(float time);
    platform::Routine Co_StartTimer(bool isContinue);
    void StartTimer(bool isContinue);
    void ShowFail();
    platform::Routine Co_Fail();
    void OnTimeUpResult(bool isExtended);
    void EndRound();
    void IncreaseScore(int score);
    void IncreaseCombo();
    void ResetCombo();
    void IncreaseFeverCount();
    void ResetFeverCount();
    void UpdateCollectCount(EBread bread_type);
    void CleanRound();
    void ShowSides(bool newRound);

    // Piece generation.
    void InitFoodRail(bool insertDumy);
    Bread::DataPtr GetRandomBread(int idx, EItem curItem);
    EBread DrawBreadType() const;

    // Sorting and items.
    void GetFood(bool isRight);
    // Returns null when the front piece does not belong on that side; idx then carries no meaning.
    platform::Image* CheckFood(bool isRight, int& idx);
    platform::Image* GetMathT(bool isRight, int idx);
    void MatchFood(platform::Image* target, bool isRight, int idx, bool byItem);
    void CompleteMatch(EBread type);
    bool ApplyItem(EItem applyItem, EBread inType);
    platform::Routine Co_SameFood(EBread inType);
    platform::Routine Co_Boom();
    void AutoMatch(bool isTest);

    // --- Match effects (engine_fx.cpp).
    void ShowMatchFx(bool isRight, platform::Image* targetImg, EBread matchType, int idx);
    platform::Routine Co_MatchFx();
    platform::Routine Co_Move(platform::Image* targetT);
    platform::Vector3 FlightStart(const platform::Image& copy, platform::Vector3 end) const;
    void PrepareBreadFX();
    platform::Image* GetBreadFX(platform::Image* img);
    void ReturnBreadFX(platform::Image* obj);
    // --- End of match effects.

    std::array<std::int32_t, 9> _breadScore{};
    // Batches in a row that left the bomb out while it was equipped. It reaches 2 at most, since
    // the next batch then places the bomb and resets it.
    std::int32_t item1_passCnt = 0;
    std::int32_t item2_passCnt = 0;
    EBread _prvRndFood = EBread::None;
    // True when the last drawn piece equalled the one before it, which is what arms the re-draws
    // in GetRandomBread.
    bool _isPrvSameBread = false;
    CALLBACK_VOID _callbackGameEnd;
    bool isShowTimeOut = false;
    std::array<std::int32_t, 9> _currentTypeList{};
    bool _typeListMade = false;
    std::vector<EBread> _left;
    std::vector<EBread> _right;
    std::int32_t _typeCounter = 0;
    float _timeCounter = 0.0f;
    float _limitTime = 0.0f;
    float _timeBindTime = 0.0f;
    std::int32_t _collectCounter = 0;
    // Item of the latest matched piece, written by MatchFood and used by CompleteMatch once the
    // slide ends.
    EItem _item = EItem::None;
    std::int32_t feverCount = 0;
    float prvMatchTime = 0.0f;
    // Holds idle, inactive copies only; a copy in flight is off the stack until ReturnBreadFX
    // pushes it back.
    std::stack<platform::Image*> _fxPool;
    bool _introRunning = false;
};

}  // namespace InGame
