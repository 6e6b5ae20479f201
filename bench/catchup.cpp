// Links: battle dep::openssl
//
// Catch-up blocks the frame in which a player returns. This replays five heroes against the full waves of each region
// and prints what that costs, in processor time so that a busy machine does not count against it: the replaying
// thread's, which is what the player waits for, and the whole program's, which includes any worker beside it. It also
// counts what the replaying thread asks of the heap in each step. The regions differ most in how often a wave falls,
// so each is printed on its own, and the worst of them last.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <openssl/md5.h>
#include <CLI/CLI.hpp>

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
#include "content/tables/main_loop_region.h"

namespace {

// Counts heap requests by replacing the global operator new, then times replays of a saved battle
// and turns them into printed figures. Run does one replay and leaves the quickest in a Replay;
// Measure calls it for a whole day and for separate hours, sets the result beside the price of an
// MD5 digest and fills a Figures. main does this for each chosen region, prints as it goes and
// finishes with Worst. The counter is per thread, so what another thread allocates during a replay
// never reaches the replaying thread's count.
thread_local std::int64_t t_allocations = 0;

}  // namespace

// Array new ends up here by default too, but code that calls malloc directly is not counted. A
// size of 0 becomes 1, because malloc(0) may return null, which would be taken for exhausted
// memory.
void* operator new(std::size_t size) {
    ++t_allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both forms of delete must hand it to
// free.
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

// The figures of one single replay, the quickest, and not the best of each field. The time starts
// at the largest double so that the first replay is kept.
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

// Counts only the calling thread, so both readings of an interval must be taken on the same
// thread.
double ProcessorSeconds() {
    return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

double ProgramSeconds() {
    return Seconds(CLOCK_PROCESS_CPUTIME_ID);
}

// Signed, so that a difference between two readings may be negative.
std::int64_t HeapInUse() {
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

// Slots run from 1 to 5, as each is the number of members already there plus one. The sku doubles
// as the instance id, which stays unique only while no hero is listed twice.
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
    // Read before the loop exists, so the difference taken later includes the loop itself and what
    // it still holds.
    const std::int64_t heapBefore = HeapInUse();
    const double start = ProcessorSeconds();
    const double programStart = ProgramSeconds();
    const auto loop = MainLoopControllerStandalone::FromInput(state, catalog, 1, 2);
    const LongReplayDraws draws(*loop, away);
    // Parsing the state and preparing the draws lie inside the timed span but before this reading,
    // so the allocation count covers the steps alone.
    const std::int64_t allocationsBefore = t_allocations;
    std::int64_t steps = 0;
    for (; loop->timestamp() < away; ++steps) {
        loop->Update();
    }
    const std::int64_t allocations = t_allocations - allocationsBefore;
    const double seconds = ProcessorSeconds() - start;
    const double programSeconds = ProgramSeconds() - programStart;
    // Checked before the result can be kept: a replay that stalled early would otherwise pass for
    // a very quick one.
    if (loop->timestamp() == Never) throw InvalidOperationException("The replay stalled.");
    if (seconds < best.seconds) {
        // The heap is read here while the loop and its draws are still alive; after the return
        // their memory would be gone from the figure.
        best = {seconds,    programSeconds, steps, loop->GetLoopModel()->GetKillCount(), HeapInUse() - heapBefore,
                allocations};
    }
}

// As much play as one day, in replays of an hour. A single one is over too soon to time.
double SecondsForSeparateHours(const content::IKinfoldsContentCatalog& catalog, const std::string& state,
                               Replay& best) {
    const double start = ProcessorSeconds();
    // Runs 24 times, from 0 to 23 hours played. The total includes building and tearing down each
    // loop, while `best` keeps only the quickest single hour.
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
        // Each digest overwrites the state whose first 8 bytes feed the next one, so the digests
        // form a chain and none can be skipped or run ahead of another.
        MD5_Update(&context, state, 8);
        MD5_Final(state, &context);
    }
    benchmark::DoNotOptimize(state);
    return (ProcessorSeconds() - start) / Digests;
}

struct Figures {
    double realtimeFactor = 0;
    double stepOverMd5 = 0;
    double growth = 0;
    double programRealtimeFactor = 0;
    double stepNs = 0;
    double md5Ns = 0;
    std::int64_t steps = 0;
    std::int64_t kills = 0;
    double allocationsPerStep = 0;
    std::int64_t heapBytesHour = 0;
    std::int64_t heapBytesDay = 0;
};

Figures Measure(const content::IKinfoldsContentCatalog& catalog, int level, int region) {
    const std::string state = SavedState(level, region);

    // Rows are read on first use, which is no part of what is measured.
    Replay warmUp;
    // The result is thrown away; only its side effect on the catalog matters.
    Run(catalog, state, Hour, warmUp);

    Replay hour;
    Replay day;
    double hourSeconds = std::numeric_limits<double>::max();
    double md5 = std::numeric_limits<double>::max();
    // The three measurements take turns within a round, so a slow spell of the machine is less
    // likely to fall on one of them alone, and taking the minimum over the rounds drops it.
    for (int round = 0; round < Rounds; ++round) {
        Run(catalog, state, Day, day);
        hourSeconds = std::min(hourSeconds, SecondsForSeparateHours(catalog, state, hour));
        md5 = std::min(md5, SecondsForOneMd5());
    }
    // The set-up of the loop is spread over the steps as well. A day replayed in 0.5 s with 50,000
    // steps gives 10 microseconds a step, which is 50 digests if one takes 200 ns, and a realtime
    // factor of 86,400 / 0.5 = 172,800.
    const double step = day.seconds / static_cast<double>(day.steps);
    return {
        .realtimeFactor = Day / day.seconds,
        .stepOverMd5 = step / md5,
        .growth = day.seconds / hourSeconds,
        .programRealtimeFactor = Day / day.programSeconds,
        .stepNs = step * 1e9,
        .md5Ns = md5 * 1e9,
        .steps = day.steps,
        .kills = day.kills,
        .allocationsPerStep = static_cast<double>(day.allocations) / static_cast<double>(day.steps),
        .heapBytesHour = hour.heapBytes,
        .heapBytesDay = day.heapBytes,
    };
}

// Writes one name and value to a line. The prefix, such as "region_1_", keeps the regions' names
// apart from those of the final summary, which have none.
void Print(std::string_view prefix, const Figures& figures) {
    std::cout << Format("{0}realtime_factor {1:F0}\n", prefix, figures.realtimeFactor)
              << Format("{0}step_over_md5 {1:F2}\n", prefix, figures.stepOverMd5)
              << Format("{0}growth {1:F2}\n", prefix, figures.growth)
              << Format("{0}program_realtime_factor {1:F0}\n", prefix, figures.programRealtimeFactor)
              << Format("{0}step_ns {1:F0}\n{0}md5_ns {2:F0}\n", prefix, figures.stepNs, figures.md5Ns)
              << Format("{0}steps_per_day {1}\n{0}kills_per_day {2}\n", prefix, figures.steps, figures.kills)
              << Format("{0}allocations_per_step {1:F3}\n", prefix, figures.allocationsPerStep)
              << Format("{0}heap_bytes_hour {1}\n{0}heap_bytes_day {2}\n", prefix, figures.heapBytesHour,
                        figures.heapBytesDay);
}

// Of every figure, the one of the region where it is worst.
Figures Worst(const std::vector<Figures>& regions) {
    // Needs at least one region, which main ensures. The result can mix regions, so its values
    // need not agree with one another: the step time may come from one and the step count from
    // another.
    Figures worst = regions.front();
    for (const Figures& region : regions) {
        worst.realtimeFactor = std::min(worst.realtimeFactor, region.realtimeFactor);
        worst.stepOverMd5 = std::max(worst.stepOverMd5, region.stepOverMd5);
        worst.growth = std::min(worst.growth, region.growth);
        worst.programRealtimeFactor = std::min(worst.programRealtimeFactor, region.programRealtimeFactor);
        worst.stepNs = std::max(worst.stepNs, region.stepNs);
        worst.md5Ns = std::max(worst.md5Ns, region.md5Ns);
        worst.steps = std::max(worst.steps, region.steps);
        worst.kills = std::max(worst.kills, region.kills);
        worst.allocationsPerStep = std::max(worst.allocationsPerStep, region.allocationsPerStep);
        worst.heapBytesHour = std::max(worst.heapBytesHour, region.heapBytesHour);
        worst.heapBytesDay = std::max(worst.heapBytesDay, region.heapBytesDay);
    }
    return worst;
}

}  // namespace

int main(int argc, char** argv) {
    int level = 80;
    // 0 stands for every region. The check below refuses it as an argument, so it can only come
    // from leaving the option out.
    int region = 0;
    CLI::App command("Times a day of catch-up of the main loop, region by region, and prints the worst of them last.",
                     "bench_catchup");
    command.add_option("LEVEL", level, "The heroes' level, which sets how fast the waves fall")
        ->capture_default_str()
        ->check(CLI::Range(1, 1000));
    command.add_option("REGION", region, "Only this region (from 1); every region when left out")
        ->check(CLI::PositiveNumber);
    command.failure_message(
        [](const CLI::App*, const CLI::Error& error) { return std::string("bench_catchup: ") + error.what() + "\n"; });
    CLI11_PARSE(command, argc, argv);

    const auto catalog = content::ContentUtils::CreateContentServiceWithGameContent()->Catalog();
    std::vector<int> regions;
    for (const auto* row : catalog->GetTable<content::IMainLoopRegionTable>()->GetDefinitions()) {
        if (region == 0 || row->RegionIndex() == region) regions.push_back(row->RegionIndex());
    }
    // Covers a number that matches no row, and keeps an empty list from reaching Worst.
    if (regions.empty()) {
        std::cerr << Format("bench_catchup: there is no region {0}\n", region);
        return 2;
    }
    std::vector<Figures> figures;
    for (const int index : regions) {
        figures.push_back(Measure(*catalog, level, index));
        Print(Format("region_{0}_", index), figures.back());
        // Shows each region as soon as it is done, and keeps its lines if a later replay throws.
        std::cout.flush();
    }
    Print("", Worst(figures));
}
