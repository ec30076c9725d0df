// The undo history on a full animation (1024 frames, every layer in use):
// how much memory 1000 single-layer moves hold (goal: at most 16 MB), what
// 1000 steps that move every layer of every frame hold (goal: at most the
// 64 MB bound), and
// how long undoing and redoing a step that touches every frame takes (goal:
// at most 1 ms each way).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <string>
#include <functional>
#include <memory>

#include "editor/document.h"
#include "editor/history.h"

namespace {

// Builds an animation with every frame and layer filled, and measures the undo history attached to
// it. The document edits the record it was given, and the history, set as its watcher, follows
// those edits. Benchmarks make their changes through step(), which brackets them so that they undo
// as one. One benchmark measures the memory held after many small steps; the others share
// undoRedo(), which swings a single large step back and forth.
struct FullAnimation {
    std::unique_ptr<KAF> record = std::make_unique<KAF>();
    Document document;
    History history;

    FullAnimation()
    {
        std::memset(static_cast<void*>(record.get()), 0, sizeof(KAF));
        record->ResetHeader(160, 100);
        document.attach(record.get());
        for (int f = 0; f < kMaxFrames; f++) {
            document.createFrame(f);
            for (int l = 0; l < kMaxLayers; l++) {
                TILE_FRAME layer{};
                // Ids run from 1 to 50, never 0, and positions vary with frame and layer, so
                // neighbouring records differ.
                layer.id = 1 + (f + l) % 50;
                layer.x = f % 300 - 150 + l;
                layer.y = l * 7 - f % 90;
                layer.zoom = 65536 + 128 * l;
                // The mask keeps the angle within one turn of 2048: frame 300, layer 0 gives 2400,
                // stored as 352.
                layer.angle = static_cast<uint16_t>((f * 8 + l) & 2047);
                document.setLayer(f, l, layer);
            }
        }
        // The watcher is attached only after the fill, so building the animation does not count
        // towards the history's memory.
        document.setWatcher(&history);
        history.clear();
    }

    void step(const std::function<void()>& change)
    {
        history.beginStep({});
        change();
        document.markModified();
        history.endStep({}, "changed");
    }
};

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void BM_ThousandLayerMoves(benchmark::State& state)
{
    size_t held = 0, heap = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto animation = std::make_unique<FullAnimation>();
        // Taken once the animation exists, so the growth leaves out the record itself.
        const size_t heapBefore = heapInUse();
        state.ResumeTiming();
        for (int i = 0; i < 1000; i++) {
            // 37 shares no factor with 1024, so the 1000 moves hit 1000 different frames; i = 30
            // gives frame 86, layer 6.
            const int frame = (i * 37) % kMaxFrames, layer = i % kMaxLayers;
            animation->step([&] {
                TILE_FRAME moved = animation->document.layer(frame, layer);
                // x moves by at least 1, so no step is left without a change.
                moved.x += 1 + i % 3;
                moved.y -= i % 2;
                animation->document.setLayer(frame, layer, moved);
            });
        }
        state.PauseTiming();
        // Both figures are read before the animation is released, and the last iteration's values
        // are reported.
        held = animation->history.bytesHeld();
        heap = heapInUse() - heapBefore;
        animation.reset();
        state.ResumeTiming();
    }
    state.counters["history_MB"] = double(held) / (1024 * 1024);
    state.counters["heap_growth_MB"] = double(heap) / (1024 * 1024);
}
BENCHMARK(BM_ThousandLayerMoves)->Unit(benchmark::kMillisecond);

// The worst case for memory: 1000 steps that each move every layer of all
// 1024 frames. The history's memory bound (64 MB by default) drops the
// oldest steps; what it holds must stay under that bound.
void BM_ThousandAllFrameSteps(benchmark::State& state)
{
    size_t held = 0, kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto animation = std::make_unique<FullAnimation>();
        state.ResumeTiming();
        for (int i = 0; i < 1000; i++)
            animation->step([&] { animation->document.changeEveryLayer([&](TILE_FRAME& l) { l.x += 1 + i % 3; }); });
        state.PauseTiming();
        held = animation->history.bytesHeld();
        kept = animation->history.undoCount();
        animation.reset();
        state.ResumeTiming();
    }
    const double mb = double(held) / (1024 * 1024), goal = double(History::kDefaultByteLimit) / (1024 * 1024);
    state.counters["history_MB"] = mb;
    state.counters["steps_kept"] = double(kept);
    state.SetLabel((mb <= goal ? "within " : "OVER ") + std::to_string(int(goal)) + " MB goal");
}
BENCHMARK(BM_ThousandAllFrameSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// Undo then redo of one step of the given kind, timed together: the figure
// per iteration is one undo and one redo.
void undoRedo(benchmark::State& state, const std::function<void(Document&)>& change)
{
    FullAnimation animation;
    animation.step([&] { change(animation.document); });
    for (auto _ : state) {
        animation.history.undo(animation.document);
        // Redo restores the changed state, so every iteration starts from the same point.
        animation.history.redo(animation.document);
    }
    state.counters["history_KB"] = double(animation.history.bytesHeld()) / 1024;
}

void BM_UndoRedoLayerInsertedEverywhere(benchmark::State& state)
{
    undoRedo(state, [](Document& d) { d.insertLayerEverywhere(0); });
}
BENCHMARK(BM_UndoRedoLayerInsertedEverywhere)->Unit(benchmark::kMicrosecond);

void BM_UndoRedoLayerDeletedEverywhere(benchmark::State& state)
{
    undoRedo(state, [](Document& d) { d.deleteLayerEverywhere(0); });
}
BENCHMARK(BM_UndoRedoLayerDeletedEverywhere)->Unit(benchmark::kMicrosecond);

void BM_UndoRedoOriginMovedUnderThePicture(benchmark::State& state)
{
    // Origin and layers move in opposite directions, so their sums stay put: 160 + 10 becomes 159
    // + 11.
    undoRedo(state, [](Document& d) {
        d.changeEveryLayer([](TILE_FRAME& layer) {
            layer.x += 1;
            layer.y -= 1;
        });
        d.setOrigin(d.record().originX - 1, d.record().originY + 1);
    });
}
BENCHMARK(BM_UndoRedoOriginMovedUnderThePicture)->Unit(benchmark::kMicrosecond);

void BM_UndoRedoFirstFrameDeleted(benchmark::State& state)
{
    // Frame 0 has the other 1023 behind it, more than any other frame.
    undoRedo(state, [](Document& d) { d.deleteFrame(0); });
}
BENCHMARK(BM_UndoRedoFirstFrameDeleted)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
