// Links: battle
//
// Catch-up blocks the frame in which a player returns. This replays five heroes against the full waves of the last
// region and prints what that costs, in processor time so that a busy machine does not count against it: the replaying
// thread's, which is what the player waits for, and the whole program's, which includes any worker beside it. It also
// counts what the replaying thread asks of the heap in each step.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/md5.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <new>

#include "base/clock.h"
#include "base/format.h"
#include "base/numbers.h"
#include "battle/snapshot/loop_data_parser.h"
#include "battle/standalone/standalone_controllers.h"
#include "content/content_set.h"

namespace {

thread_local std::int64_t t_allocations = 0;

}  // namespace

void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t /*size*/) noexcept {
    std::free(memory);
}

namespace {

using namespace kinfolds;
using namespace kinfolds::battle;

constexpr double Hour = 3600;
constexpr double Day = 24 * Hour;
constexpr int Rounds = 5;

struct Replay {
    double seconds = std::numeric_limits<double>::max();
    double programSeconds = 0;
    std::int64_t steps = 0;
    std::int64_t kills = 0;
    std::int64_t heapBytes = 0;
    std::int64_t allocations = 0;
};

double Seconds(clockid_t clock) {
    timespec time{};
    clock_gettime(clock, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
}

double ProcessorSeconds() {
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

double ProgramSeconds() {
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

std::int64_t HeapInUse() {
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

std::string SavedState(int level, int region) {
    LoopRawState state{.waveCount = 120, .regionIndex = region};
    for (const char* sku : {"hero_ironvale", "hero_valkyrie", "hero_volt", "hero_stalwarth", "hero_hydro"}) {
        const int slot = Count(state.alliesMembers) + 1;
        state.alliesMembers.push_back(
            {slot, {.heroModel = {.instanceId = sku, .sku = sku, .level = level, .rank = 5}}});
    }
    return LoopDataParser::LoopRawToJson(state);
}

// Replays the time away and keeps the result in `best` if it was the quickest so far.
void Run(const content::IKinfoldsContentCatalog& catalog, const std::string& state, double away, Replay& best) {
    const SteppedClock clock;
    const std::int64_t heapBefore = HeapInUse();
    const double start = ProcessorSeconds();
    const double programStart = ProgramSeconds();
    const auto loop = MainLoopControllerStandalone::FromInput(state, catalog, 1, 2);
    const LongReplayDraws draws(*loop, away);
    const std::int64_t allocationsBefore = t_allocations;
    std::int64_t steps = 0;
    for (; loop->timestamp() < away; ++steps) {
        loop->Update();
    }
    const std::int64_t allocations = t_allocations - allocationsBefore;
    const double seconds = ProcessorSeconds() - start;
    const double programSeconds = ProgramSeconds() - programStart;
    if (loop->timestamp() == Never) throw InvalidOperationException("The replay stalled.");
    if (seconds < best.seconds) {
        best = {seconds,    programSeconds, steps, loop->GetLoopModel()->GetKillCount(), HeapInUse() - heapBefore,
                allocations};
    }
}

// As much play as one day, in replays of an hour. A single one is over too soon to time.
double SecondsForSeparateHours(const content::IKinfoldsContentCatalog& catalog, const std::string& state,
                               Replay& best) {
    const double start = ProcessorSeconds();
    for (double played = 0; played < Day; played += Hour) {
        Run(catalog, state, Hour, best);
    }
    return ProcessorSeconds() - start;
}

double SecondsForOneMd5() {
    constexpr int Digests = 500'000;
    unsigned char state[MD5_DIGEST_LENGTH] = {};
    const double start = ProcessorSeconds();
    for (int i = 0; i < Digests; ++i) {
        MD5_CTX context;
        MD5_Init(&context);
        MD5_Update(&context, state, 8);
        MD5_Final(state, &context);
    }
    benchmark::DoNotOptimize(state);
    return (ProcessorSeconds() - start) / Digests;
}

}  // namespace

// An optional argument sets the heroes' level, and with it how fast the waves fall; a second one sets the region, the
// last by default.
int main(int argc, char** argv) {
    const auto catalog = content::ContentUtils::CreateContentServiceWithGameContent()->Catalog();
    const std::string state = SavedState(argc > 1 ? Parse<int>(argv[1]) : 80, argc > 2 ? Parse<int>(argv[2]) : 8);

    // Rows are read on first use, which is no part of what is measured.
    Replay warmUp;
    Run(*catalog, state, Hour, warmUp);

    Replay hour;
    Replay day;
    double hourSeconds = std::numeric_limits<double>::max();
    double md5 = std::numeric_limits<double>::max();
    for (int round = 0; round < Rounds; ++round) {
        Run(*catalog, state, Day, day);
        hourSeconds = std::min(hourSeconds, SecondsForSeparateHours(*catalog, state, hour));
        md5 = std::min(md5, SecondsForOneMd5());
    }

    const double step = day.seconds / static_cast<double>(day.steps);
    std::cout << Format("realtime_factor {0:F0}\n", Day / day.seconds) << Format("step_over_md5 {0:F2}\n", step / md5)
              << Format("growth {0:F2}\n", day.seconds / hourSeconds)
              << Format("program_realtime_factor {0:F0}\n", Day / day.programSeconds)
              << Format("step_ns {0:F0}\nmd5_ns {1:F0}\n", step * 1e9, md5 * 1e9)
              << Format("steps_per_day {0}\nkills_per_day {1}\n", day.steps, day.kills)
              << Format("allocations_per_step {0:F3}\n",
                        static_cast<double>(day.allocations) / static_cast<double>(day.steps))
              << Format("heap_bytes_hour {0}\nheap_bytes_day {1}\n", hour.heapBytes, day.heapBytes);
}
