// Micro-benchmark of TestDriver::Instance: once the driver exists it costs about one atomic load.
#include <atomic>

#include <benchmark/benchmark.h>
#include <zuvunittesting/TestDriver.h>

namespace {

using zuvunittesting::TestDriver;

std::atomic<void*> gPointer{&gPointer};

// The yardstick: a call that does nothing but an acquire load, kept out of line like Instance.
__attribute__((noinline)) void* LoadAcquire() {
    return gPointer.load(std::memory_order_acquire);
}

void BM_AcquireLoadCall(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(LoadAcquire());
    }
}
BENCHMARK(BM_AcquireLoadCall)->ThreadRange(1, 8);

// Should match the yardstick, also with many threads: the fast path takes no lock.
void BM_InstanceOnceTheDriverExists(benchmark::State& state) {
    if (state.thread_index() == 0) {
        TestDriver::Instance();
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(TestDriver::Instance());
    }
}
BENCHMARK(BM_InstanceOnceTheDriverExists)->ThreadRange(1, 8);

// For contrast, the slow path: the lock, creation and destruction of a driver every time.
void BM_CreateAndTerminate(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(TestDriver::Instance());
        TestDriver::Terminate();
    }
}
BENCHMARK(BM_CreateAndTerminate);

}  // namespace
