// Links: kernel dep::openssl
//
// Every replayed wave draws from RandomMD5. This prints what a draw costs beside the bare digest, and how often it asks
// for memory, which should be never.

#include <benchmark/benchmark.h>
#include <openssl/crypto.h>
#include <openssl/md5.h>

#include <ctime>
#include <iostream>

#include "base/format.h"
#include "bench_arguments.h"
#include "foundation/kernel/random_md5.h"

namespace {

constexpr int Calls = 500'000;
constexpr int Rounds = 5;

std::int64_t allocations = 0;

void* Allocate(std::size_t size, const char* = nullptr, int = 0) {
    ++allocations;
    return std::malloc(size);
}

// Of one call in the quickest round, in processor time.
double Nanoseconds(auto call) {
    std::clock_t best = std::numeric_limits<std::clock_t>::max();
    for (int round = 0; round < Rounds; ++round) {
        const std::clock_t start = std::clock();
        for (int i = 0; i < Calls; ++i) {
            benchmark::DoNotOptimize(call());
        }
        best = std::min(best, std::clock() - start);
    }
    return static_cast<double>(best) * 1e9 / CLOCKS_PER_SEC / Calls;
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}

int main(int argc, char** argv) {
    using namespace kinfolds;
    CLI::App command(
        "Prints what a draw of the replays' random source costs beside the bare MD5 digest that it "
        "makes, and how often it asks for memory, which should be never.",
        "bench_random");
    if (const auto status = bench::ParseArguments(command, argc, argv)) return *status;
    CRYPTO_set_mem_functions(Allocate, nullptr, nullptr);

    unsigned char state[MD5_DIGEST_LENGTH] = {};
    const double md5 = Nanoseconds([&] {
        MD5_CTX context;
        MD5_Init(&context);
        MD5_Update(&context, state, 8);
        return MD5_Final(state, &context);
    });

    foundation::RandomMD5 random(1);
    allocations = 0;
    const double draw = Nanoseconds([&] { return random.NextInt(100); });
    const std::int64_t allocated = allocations;

    std::cout << Format("draw_over_md5 {0:F2}\nallocations {1}\n", draw / md5, allocated)
              << Format("draw_ns {0:F0}\nmd5_ns {1:F0}\n", draw, md5);
}
