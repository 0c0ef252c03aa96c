#include "FrameFixture.h"

#include <QPainter>

#include <atomic>
#include <cerrno>
#include <cstdlib>

// Allocation counting: the executable's own malloc family is found before the
// C library's by every library of the process, so Qt's allocations and
// operator new are counted too. Sanitizers replace the allocator themselves.
#if defined(__SANITIZE_ADDRESS__)
#define SWIRLMOND_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SWIRLMOND_COUNT_ALLOCATIONS 0
#endif
#endif
#if !defined(SWIRLMOND_COUNT_ALLOCATIONS)
#if defined(__GLIBC__)
#define SWIRLMOND_COUNT_ALLOCATIONS 1
#else
#define SWIRLMOND_COUNT_ALLOCATIONS 0
#endif
#endif

namespace {
std::atomic<std::int64_t> allocations{0};

inline void countAllocation()
{
    allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

#if SWIRLMOND_COUNT_ALLOCATIONS
// glibc's own entry points behind malloc and friends.
extern "C" {
// NOLINTBEGIN(bugprone-reserved-identifier)
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* block, std::size_t size) noexcept;
void* __libc_memalign(std::size_t alignment, std::size_t size) noexcept;
// NOLINTEND(bugprone-reserved-identifier)

void* malloc(std::size_t size) noexcept
{
    countAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept
{
    countAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept
{
    countAllocation();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept
{
    countAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    countAllocation();
    void* block = __libc_memalign(alignment, size);
    if (!block && size != 0)
        return ENOMEM;
    *result = block;
    return 0;
}
}
#endif

std::int64_t AllocationCount()
{
    return SWIRLMOND_COUNT_ALLOCATIONS ? allocations.load(std::memory_order_relaxed) : -1;
}

namespace {

// One animation frame and showing it, as the window runs it: only what
// changed since the frame before is cleared, drawn and shown. The counters
// tell how much of the screen the window sends to the window system
// ("sent%", in "rects" rectangles) and how much of it it paints ("painted%",
// in "parts" rectangles).
// The third argument is the screen's device pixel ratio in per cent: at 200
// the scene keeps its logical size and is drawn in four times the pixels.
void BM_AnimateFrame(benchmark::State& state)
{
    TFrameFixture f(int(state.range(0)), int(state.range(1)), false,
                    double(state.range(2)) / 100.0);
    f.WarmUp();
    TAllocationTally tally;
    qint64 sent = 0;
    qint64 painted = 0;
    qint64 rects = 0;
    qint64 parts = 0;
    for (auto _ : state) {
        tally.Begin();
        f.AnimateFrame();
        f.Show();
        tally.End();
        const TFrameDamage& changed = f.Scene.Changed();
        sent += changed.Area();
        rects += qint64(changed.Rects().size());
        parts += qint64(changed.Exact().size());
        for (const QRect& r : changed.Exact())
            painted += qint64(r.width()) * r.height();
    }
    tally.Report(state);
    const TSceneGeometry& pixels = f.Scene.PixelGeometry();
    const double screen = double(pixels.ClientW) * double(pixels.ClientH);
    const auto perFrame = [&](double total) {
        return benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    };
    state.counters["sent%"] = perFrame(100.0 * double(sent) / screen);
    state.counters["painted%"] = perFrame(100.0 * double(painted) / screen);
    state.counters["rects"] = perFrame(double(rects));
    state.counters["parts"] = perFrame(double(parts));
}

// The same frames drawn and shown whole: the reference the partial frames
// are checked against, and what every frame cost before.
void BM_AnimateFrame_FullRedraw(benchmark::State& state)
{
    TFrameFixture f(int(state.range(0)), int(state.range(1)), true);
    f.WarmUp();
    TAllocationTally tally;
    for (auto _ : state) {
        tally.Begin();
        f.AnimateFrame();
        f.Show();
        tally.End();
    }
    tally.Report(state);
}

// The least any frame costs at this size: the frame's clear and showing it.
void BM_BufferFloor(benchmark::State& state)
{
    TFrameFixture f(int(state.range(0)), int(state.range(1)));
    f.WarmUp();
    TAllocationTally tally;
    for (auto _ : state) {
        tally.Begin();
        f.Scene.ClearBuffer();
        f.ShowAll();
        tally.End();
    }
    tally.Report(state);
}

// The ring alone, as each frame draws it.
void BM_ParticleRing(benchmark::State& state)
{
    TFrameFixture f(int(state.range(0)), int(state.range(1)));
    f.WarmUp();
    TAllocationTally tally;
    for (auto _ : state) {
        tally.Begin();
        f.Scene.DrawRing(f.Settings.ParticleStep);
        tally.End();
    }
    tally.Report(state);
}

// The ring with every particle drawn through the painter's transform, for
// comparison with the pre-drawn particles.
void BM_ParticleRingStepByStep(benchmark::State& state)
{
    TFrameFixture f(int(state.range(0)), int(state.range(1)));
    TParticleRing ring;
    ring.InitParticles(f.Geometry, rdClockWise);
    QImage buffer(f.Scene.Buffer().size(), QImage::Format_ARGB32_Premultiplied);
    buffer.fill(Qt::transparent);
    QPainter painter(&buffer);
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto _ : state)
        ring.UpdateParticlesStepByStep(painter, f.Settings.ParticleStep);
}

void screenSizes(benchmark::internal::Benchmark* b)
{
    b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

// The same screens at 100 %, and a 1920 x 1080 logical screen at 200 %
// (3840 x 2160 device pixels, the figure and the particles drawn finer).
void screenSizesAndRatios(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "ratio%"});
    b->Args({1920, 1080, 100})->Args({3840, 2160, 100})->Args({1920, 1080, 200});
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_BufferFloor)->Apply(screenSizes);
BENCHMARK(BM_AnimateFrame)->Apply(screenSizesAndRatios);
BENCHMARK(BM_AnimateFrame_FullRedraw)->Apply(screenSizes);
BENCHMARK(BM_ParticleRing)->Apply(screenSizes);
BENCHMARK(BM_ParticleRingStepByStep)->Apply(screenSizes);
