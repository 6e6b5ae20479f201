// Links: server
//
// What one small call costs on an idle server, so that the bookkeeping that shares the server fairly among addresses
// is seen to cost little. Prints, in microseconds, the median and the 99th percentile of a job posted to the server's
// call threads until it runs, and of a time sync answered by a local server in this process over loopback, one call
// after another from one client.

#include <grpcpp/create_channel.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <iostream>
#include <vector>

#include "base/exceptions.h"
#include "base/files.h"
#include "base/format.h"
#include "bench_arguments.h"
#include "protocol/fwd.h"
#include "server/local_server.h"
#include "server/rpc/call_work.h"
#include "velmora/quastel/protobuf/authService.grpc.pb.h"
#include "velmora/quastel/protobuf/gameService.grpc.pb.h"

namespace {

using namespace kinfolds;
using Stopwatch = std::chrono::steady_clock;

double Percentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * static_cast<double>(values.size())))];
}

void Print(const std::string& name, const std::vector<double>& microseconds) {
    std::cout << name << "_p50_us " << Format("{0:F2}", Percentile(microseconds, 0.5)) << "\n";
    std::cout << name << "_p99_us " << Format("{0:F2}", Percentile(microseconds, 0.99)) << "\n";
}

double MicrosecondsSince(Stopwatch::time_point start) {
    return std::chrono::duration<double, std::micro>(Stopwatch::now() - start).count();
}

std::vector<double> PostedJobs(int count) {
    server::CallWork work;
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        std::promise<void> ran;
        const auto start = Stopwatch::now();
        work.Post({"ipv4:127.0.0.0/24", "ipv4:127.0.0.1", "ipv4:127.0.0.1:40000"}, [&ran] { ran.set_value(); });
        ran.get_future().wait();
        times.push_back(MicrosecondsSince(start));
    }
    return times;
}

std::vector<double> TimeSyncs(int count) {
    const TemporaryFolder folder;
    const server::LocalServer server({folder.Location()});
    const auto channel =
        grpc::CreateChannel(Format("127.0.0.1:{0}", server.Port()), grpc::InsecureChannelCredentials());
    const auto deadline = [] { return std::chrono::system_clock::now() + std::chrono::seconds(10); };
    qs::AccountCredentials account;
    qs::LoginResponse login;
    {
        const auto auth = qs::AuthService::NewStub(channel);
        grpc::ClientContext made;
        made.set_deadline(deadline());
        grpc::ClientContext loggedIn;
        loggedIn.set_deadline(deadline());
        if (!auth->init(&made, pb::Empty(), &account).ok() || !auth->login(&loggedIn, account, &login).ok())
            throw IoException("The server did not let the client in.");
    }
    const auto game = qs::GameService::NewStub(channel);
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        grpc::ClientContext call;
        call.set_deadline(deadline());
        call.AddMetadata("authorization", "Bearer " + login.token());
        pb::Timestamp time;
        const auto start = Stopwatch::now();
        if (!game->timeSync(&call, pb::Timestamp(), &time).ok()) throw IoException("A time sync failed.");
        times.push_back(MicrosecondsSince(start));
    }
    return times;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App command("bench_small_call");
    int calls = 20'000;
    command.add_option("--calls", calls, "calls of each kind")->check(CLI::PositiveNumber);
    if (const auto status = bench::ParseArguments(command, argc, argv)) return *status;
    Print("posted_job", PostedJobs(calls));
    Print("time_sync", TimeSyncs(calls));
    return 0;
}
