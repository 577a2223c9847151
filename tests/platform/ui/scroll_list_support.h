#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/recycling_list.h"
#include "platform/ui/scroll_rect.h"
#include "ui_test_support.h"

namespace platform::ui_test {

// A list of `rows` rows, each a button as high as the row, in a 200 x 250 viewport centred
// on the canvas (x 140 to 340, y 275 to 525). Each row remembers the index it shows, and the
// scene records every update and every click by index.
struct ScrollList : UiFixture {
    static constexpr Vector2 VIEW_SIZE{200, 250};
    static constexpr float TOP = 525.0f;
    static constexpr float BOTTOM = 275.0f;
    static constexpr float ROW_HEIGHT = 100.0f;

    explicit ScrollList(int rows, float rowHeight = ROW_HEIGHT) {
        canvas = MakeCanvas("Canvas");
        scroll = ScrollRect::Create("List", canvas);
        scroll->rectTransform()->SetSizeDelta(VIEW_SIZE);
        list = scroll->gameObject().AddComponent<RecyclingList>();
        list->Setup(
            rowHeight, [this](GameObject& content) { return MakeRow(content); },
            [this](GameObject& row, int index) {
                shown[&row] = index;
                updates.push_back(index);
            });
        list->SetRowCount(rows);
    }

    GameObject* MakeRow(GameObject& content) {
        GameObject* row = GameObject::CreateUI("Row" + std::to_string(made++), &content);
        row->AddComponent<Image>()->SetColor(Color::FromRgb(255, 0, 0));
        auto* button = row->AddComponent<Button>();
        button->onClick.AddListener([this, row] { clicks.push_back(shown[row]); });
        return row;
    }

    // A drag from `from` by `by` canvas units, in `steps` frames of movement, one frame each,
    // then held for `holdFrames` and released (or not).
    void Drag(Vector2 from, Vector2 by, int steps, int holdFrames = 0, bool release = true) {
        Frame(PointerPhase::Down, from);
        for (int i = 1; i <= steps; ++i)
            Frame(PointerPhase::Move, from + by * (static_cast<float>(i) / steps));
        for (int i = 0; i < holdFrames; ++i)
            Frame(PointerPhase::Move, from + by);
        if (release)
            Frame(PointerPhase::Up, from + by);
    }
    // One frame whose input is a pointer event at a canvas point.
    static void Frame(PointerPhase phase, Vector2 at) {
        Pointer(phase, at);
        testing::StepFrame();
    }
    static void Wheel(Vector2 at, float notches) {
        Input::BeginFrame();
        Input::AddWheelEvent({CanvasScaler::Current().CanvasToPixel(at), notches});
        EventSystem::Process();
        testing::StepFrame();
    }

    GameObject* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RecyclingList* list = nullptr;
    int made = 0;
    std::map<GameObject*, int> shown;
    std::vector<int> updates;
    std::vector<int> clicks;
};

}  // namespace platform::ui_test
