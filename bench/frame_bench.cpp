// The cost of one frame of the headless backend (200 sprites and 50 labels), and of drawing
// labels that are cached.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game_bench_support.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/host/application.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_library.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace {

using namespace platform;

// Gives null when the backend cannot start, which each benchmark turns into a skip. The folder
// name is fixed, so successive runs use the same data and cache folders.
std::unique_ptr<Application> MakeApp() {
    Log::SetEchoToStderr(false);
    auto dir = std::filesystem::temp_directory_path() / "morvale-bench";
    Options options;
    options.headless = true;
    options.dataDir = (dir / "data").string();
    options.cacheDir = (dir / "cache").string();
    Resources::SetRoot(std::string(MORVALE_TEST_ASSETS) + "/resources");
    auto app = std::make_unique<Application>(options);
    if (!app->Init())
        return nullptr;
    app->SetDrawHeadless(true);
    // The scenes here do not change between frames, so with skipping left on, the loops would time
    // frames that draw nothing new.
    app->renderer().SetSkipRepeatedFrames(false);
    return app;
}

// 200 images (sprites where the build has them) and 50 labels in a grid.
void BuildScene(int images, int labels) {
    GameObject* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    SpritePtr sprite = SpriteLibrary::Get("char_01_base");
    for (int i = 0; i < images; ++i) {
        GameObject* object = GameObject::CreateUI(fmt::format("Image{}", i), root);
        // Ten images to a row, with i / 10 as a whole-number division: image 13 lands at 3 * 44 -
        // 200 = -68 and 1 * 36 - 380 = -344.
        object->rectTransform()->SetAnchoredPosition(
            {(i % 10) * 44.0f - 200, (i / 10) * 36.0f - 380});
        object->rectTransform()->SetSizeDelta({40, 40});
        auto* image = object->AddComponent<Image>();
        image->SetSprite(sprite);
    }
    for (int i = 0; i < labels; ++i) {
        GameObject* object = GameObject::CreateUI(fmt::format("Label{}", i), root);
        // Five labels to a row: label 7 lands at 2 * 90 - 180 = 0 and 1 * 30 + 60 = 90.
        object->rectTransform()->SetAnchoredPosition({(i % 5) * 90.0f - 180, (i / 5) * 30.0f + 60});
        object->rectTransform()->SetSizeDelta({88, 28});
        auto* text = object->AddComponent<Text>();
        // The number differs for each label (1000, 1037, 1074), so no two labels can share one
        // rendered text.
        text->SetText(fmt::format("{:L} pt", 1000 + i * 37));
        text->SetFontSize(18);
    }
}

void BM_HeadlessFrame(benchmark::State& state) {
    auto app = MakeApp();
    if (!app) {
        state.SkipWithError("no headless backend");
        return;
    }
    BuildScene(200, 50);
    app->Frame(Application::FRAME_SECONDS);  // the first frame rasterises the labels
    for (auto _ : state) {
        app->Frame(Application::FRAME_SECONDS);
        // Reporting an error does not leave the loop by itself, so the break is needed.
        if (!bench::FrameDrew(state, *app))
            break;
    }
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// The same labels as BM_HeadlessFrame without the images, so the gap between the two results shows
// what the images add.
void BM_CachedTextDraw(benchmark::State& state) {
    auto app = MakeApp();
    if (!app) {
        state.SkipWithError("no headless backend");
        return;
    }
    BuildScene(0, 50);
    // This untimed frame rasterises the labels, so the loop finds them cached.
    app->Frame(Application::FRAME_SECONDS);
    for (auto _ : state) {
        app->Frame(Application::FRAME_SECONDS);
        if (!bench::FrameDrew(state, *app))
            break;
    }
    state.counters["labels"] = 50;
}
BENCHMARK(BM_CachedTextDraw)->Unit(benchmark::kMicrosecond);

// A click into a field holding a long pasted line: where the caret lands takes measuring.
void BM_ClickIntoLongField(benchmark::State& state) {
    auto app = MakeApp();
    if (!app) {
        state.SkipWithError("no headless backend");
        return;
    }
    GameObject* root = GameObject::CreateUI("Canvas");
    root->AddComponent<Canvas>();
    InputField* field = InputField::Create("Field", root);
    std::string line;
    // Whole groups of five characters: 40 gives 8 groups, 2000 gives 400. An argument that is no
    // multiple of five is rounded down, which is why the counter reports the line's real size.
    for (int i = 0; i < state.range(0) / 5; ++i)
        line += "abcd ";
    field->SetText(line);
    // One frame is run before the position is read and the clicks are timed, so first-frame work
    // stays out of the result.
    app->Frame(Application::FRAME_SECONDS);
    // The click takes a world position, so the field's local origin is converted, once, as the
    // field does not move.
    const Vector2 centre = field->rectTransform()->LocalToWorld().Apply({0, 0});
    for (auto _ : state) {
        field->OnPointerClick({centre, 0});
        // Keeps the compiler from dropping the caret position as an unused result.
        benchmark::DoNotOptimize(field->caretPosition());
    }
    state.counters["characters"] = static_cast<double>(line.size());
}
BENCHMARK(BM_ClickIntoLongField)->Arg(40)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
