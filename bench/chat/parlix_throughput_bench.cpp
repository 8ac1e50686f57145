// How many bytes of data a second two Parlix instances exchange through a
// real server with its stock flood settings (ngircd, inspircd), at the
// library's own pacing (CHATSOCK_PACING changes it, to see what a server
// allows). Each run sends a number of blocks of one size from one instance
// to the other, on the channel or to that member alone, and times the
// delivery of the last.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "irc_servers.h"
#include "parlix_instance.h"
#include "temp_dir.h"

namespace {

constexpr int kTimeoutMs = 30 * 60 * 1000;

void Exchange(benchmark::State& state, IrcServer::Kind kind, bool whisper) {
    const size_t size = size_t(state.range(0));
    const int blocks = int(state.range(1));
    for (auto _ : state) {
        TempDir dir;
        IrcServer server(kind, dir.Path());
        if (!server.Running()) {
            state.SkipWithError("the server did not start");
            return;
        }
        ParlixInstance a(dir.Path(), 1), b(dir.Path(), 2);
        const uint32_t ida = a.JoinAndWait(server.Address(), "alice", "#bench");
        const uint32_t idb = b.JoinAndWait(server.Address(), "bob", "#bench");
        a.ChanSendData("hello", 5, 0);
        b.ChanSendData("hello", 5, 0);
        if (!a.WaitForData(idb, "hello", 60000) || !b.WaitForData(ida, "hello", 60000)) {
            state.SkipWithError("the instances did not meet");
            return;
        }
        // Let the pacing's burst fill up again, so that every run starts alike.
        std::this_thread::sleep_for(std::chrono::seconds(10));

        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < blocks; ++i) {
            const std::string data(size, char('a' + i % 26));
            const int32_t result = whisper ? a.UserSendData(1, &idb, data.data(), uint32_t(size), 0)
                                           : a.ChanSendData(data.data(), uint32_t(size), 0);
            if (result != PLX_OK) {
                state.SkipWithError(a.GetErrorString(result));
                return;
            }
        }
        size_t arrived = 0;
        while (arrived < size_t(blocks) && b.WaitFor(PLX_KIND_DATA, arrived + 1, kTimeoutMs)) ++arrived;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (arrived < size_t(blocks) || b.Count(PLX_KIND_ERROR) + a.Count(PLX_KIND_ERROR) != 0) {
            state.SkipWithError("blocks were lost");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["data_bytes_per_second"] = double(size) * blocks / seconds;
    }
}

void Ngircd(benchmark::State& state) { Exchange(state, IrcServer::Kind::kNgircd, false); }
void NgircdWhisper(benchmark::State& state) { Exchange(state, IrcServer::Kind::kNgircd, true); }
void Inspircd(benchmark::State& state) { Exchange(state, IrcServer::Kind::kInspircd, false); }
void InspircdWhisper(benchmark::State& state) { Exchange(state, IrcServer::Kind::kInspircd, true); }

// Blocks of the largest size, and many small ones: 16 KiB each.
void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({8192, 2})->Args({1024, 16})->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

BENCHMARK(Ngircd)->Apply(Sizes);
BENCHMARK(NgircdWhisper)->Apply(Sizes);
BENCHMARK(Inspircd)->Apply(Sizes);
BENCHMARK(InspircdWhisper)->Apply(Sizes);

}  // namespace
