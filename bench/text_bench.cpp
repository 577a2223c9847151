// What setting a string costs when the renderer's texture cache misses.
#include <benchmark/benchmark.h>

#include "platform/text/text_renderer.h"

namespace {

using platform::RenderedText;
using platform::TextRenderer;
using platform::TextStyle;

TextRenderer& Renderer() {
    // Built on the first call and shared by all the benchmarks here, so whatever it keeps between
    // calls carries over from one to the next.
    static TextRenderer renderer;
    return renderer;
}

struct Paragraph {
    const char* language;
    const char* text;
};

// The benchmarks' Arg values index this array, so a new entry is measured only once an Arg is
// added for it. The adjacent literals join into one string without newlines, which leaves the line
// breaks to wrapWidth.
const Paragraph kParagraphs[] = {
    {"th",
     "ยินดีต้อนรับสู่ร้านขนมปังของเรา วันนี้มีรางวัลพิเศษสำหรับผู้เล่นทุกคน "
     "เก็บเหรียญให้ครบ 1,250 เหรียญเพื่อรับขนมปังใหม่และไอเท็มช่วยเล่นอีกมากมาย"},
    {"ja",
     "パン屋へようこそ！今日は全てのプレイヤーに特別なボーナスがあります。"
     "コインを1,250枚集めると、新しいパンと便利なアイテムがもらえます。"},
};

void BM_RenderShortLabel(benchmark::State& state) {
    TextStyle style;
    style.pixelSize = 28.0f;
    style.bold = true;
    // Takes the benchmark's argument, 0 or 2, so the two runs differ only in the outline.
    style.outline = state.range(0);
    for (auto _ : state) {
        RenderedText text = Renderer().Render("Play 1,250", style);
        benchmark::DoNotOptimize(text.fill.get());
    }
}
BENCHMARK(BM_RenderShortLabel)->ArgName("outline")->Arg(0)->Arg(2);

void BM_RenderWrappedParagraph(benchmark::State& state) {
    const Paragraph& paragraph = kParagraphs[state.range(0)];
    TextStyle style;
    style.pixelSize = 22.0f;
    style.wrapWidth = 400;
    style.language = paragraph.language;
    // Declared outside the loop because each RenderedText dies with its iteration; the label is
    // then put together after timing ends.
    int lines = 0;
    for (auto _ : state) {
        RenderedText text = Renderer().Render(paragraph.text, style);
        lines = text.lineCount;
        benchmark::DoNotOptimize(text.fill.get());
    }
    state.SetLabel(std::string(paragraph.language) + ", " + std::to_string(lines) + " lines");
}
BENCHMARK(BM_RenderWrappedParagraph)->ArgName("paragraph")->Arg(0)->Arg(1);

// Layout alone: what a caller pays to size a box before drawing into it.
void BM_MeasureWrappedParagraph(benchmark::State& state) {
    const Paragraph& paragraph = kParagraphs[state.range(0)];
    // Keep these values equal to those in BM_RenderWrappedParagraph: the gap between the two
    // results then shows what rendering costs beyond layout.
    TextStyle style;
    style.pixelSize = 22.0f;
    style.wrapWidth = 400;
    style.language = paragraph.language;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Renderer().Measure(paragraph.text, style));
    }
    state.SetLabel(paragraph.language);
}
BENCHMARK(BM_MeasureWrappedParagraph)->ArgName("paragraph")->Arg(0)->Arg(1);

}  // namespace
