#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <iostream>

#include "base/address.h"
#include "server/local_server.h"

namespace {

// Each connection takes a file, and the soft limit that a shell or a service gives is far below what the system lets
// the server take.
void TakeAllOpenFiles() {
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) != 0 || files.rlim_cur >= files.rlim_max) return;
    files.rlim_cur = files.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &files) == 0) return;
    // An unlimited hard limit still stops at the system's own most.
    constexpr rlim_t kSystemMost = 1 << 20;
    files.rlim_cur = std::min(files.rlim_max, kSystemMost);
    setrlimit(RLIMIT_NOFILE, &files);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kinfolds;
    // Apart from the folder of the server inside the game, which the game holds while it runs.
    server::LocalServer::Options options{DefaultDataFolder() / "shared-server", "127.0.0.1:7741"};
    CLI::App command("The Kinfolds server alone, for several players to share.", "kinfolds-server");
    command.add_option("--data-dir", options.dataFolder, "Where accounts are kept")
        ->type_name("DIR")
        ->capture_default_str()
        ->check(ExplainFolderArgument);
    command.add_option("--listen", options.listen, "The address to listen on; port 0 takes a free one")
        ->type_name("HOST:PORT")
        ->capture_default_str()
        ->check([](const std::string& text) { return ExplainAddressArgument(text, 0); });
    auto* certificate =
        command.add_option("--tls-certificate", options.certificate, "Speak TLS, with this PEM certificate chain")
            ->type_name("FILE");
    command.add_option("--tls-key", options.key, "The PEM private key of the certificate")
        ->type_name("FILE")
        ->needs(certificate);
    certificate->needs("--tls-key");
    command.add_flag("--dev", options.dev, "Answer cheat and test actions");
    command.failure_message([](const CLI::App*, const CLI::Error& error) {
        return std::string("kinfolds-server: ") + error.what() + "\n";
    });
    CLI11_PARSE(command, argc, argv);

    // Blocked before any thread starts, so that only the wait below receives them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    TakeAllOpenFiles();
    try {
        const server::LocalServer server(options);
        if (options.certificate.empty() && server.ListensBeyondLoopback()) {
            std::cerr << "kinfolds-server: warning: " << options.listen
                      << " takes players from other machines in plain text, which anyone on the way can read and "
                         "change; give --tls-certificate and --tls-key\n";
        }
        std::cout << "listening on " << server.Host() << ":" << server.Port() << "\n" << std::flush;
        int received = 0;
        sigwait(&stop, &received);
    } catch (const std::exception& failure) {
        std::cerr << "kinfolds-server: " << failure.what() << "\n";
        return 1;
    }
}
