// The store under sudden death. A child process writes numbered values and
// reports each write that returned; it is killed at a random moment, either as
// a plain kill -9 or as a power cut (its file system calls go through a shim
// that keeps unsynced writes in the child's memory, so they die with it). The
// parent reopens the file and checks what survived.
//
// HS_STORE_CRASH_RUNS=<n> runs every case n times instead of the short default.
#include "CrashVfs.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::KeyValueStore;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kCrashVfs = "hs-crash";

struct Ack {
    int value;
    int64_t atNs;
};

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

[[noreturn]] void WriteUntilKilled(const std::string& path, bool powerCut, unsigned seed, int fd) {
    KeyValueStore::Options options;
    if (powerCut) {
        if (!crashvfs::Register(kCrashVfs, seed, 4)) {
            _exit(2);
        }
        options.vfs = kCrashVfs;
    }
    auto opened = KeyValueStore::Open(path, options);
    if (!opened.error.empty()) {
        _exit(3);
    }
    std::mt19937 random(seed);
    int burst = 0;
    for (int i = 1;; ++i) {
        const bool ok =
            i % 2 == 0 ? opened.store->SetInt("n", i) : opened.store->SetString("s", std::to_string(i));
        if (!ok) {
            _exit(4);
        }
        const Ack ack{i, NowNs()};
        if (write(fd, &ack, sizeof ack) != static_cast<ssize_t>(sizeof ack)) {
            _exit(5);
        }
        // Mostly paced, with bursts; still far more writes than a match makes.
        if (burst > 0) {
            --burst;
        } else if (random() % 100 == 0) {
            burst = 50;
        } else {
            usleep(static_cast<useconds_t>(random() % 1000));
        }
    }
}

struct WriterRun {
    std::string path;
    pid_t child = -1;
    int fd = -1;
    int64_t killAtNs = 0;
    std::vector<Ack> acks;
    bool killed = false;
};

void Drain(WriterRun& run) {
    Ack ack{};
    while (read(run.fd, &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
        run.acks.push_back(ack);
    }
}

// Starts `runs` writers at once, kills each at its own random moment in [minMs, maxMs].
std::vector<WriterRun> KillWriters(const fs::path& dir, int runs, bool powerCut, int minMs, int maxMs,
                                   unsigned seed) {
    std::mt19937 random(seed);
    std::vector<WriterRun> all(static_cast<size_t>(runs));
    const int64_t start = NowNs();
    for (int r = 0; r < runs; ++r) {
        WriterRun& run = all[static_cast<size_t>(r)];
        run.path = (dir / ("save" + std::to_string(r) + ".db")).string();
        run.killAtNs =
            start +
            (minMs + static_cast<int64_t>(random() % static_cast<unsigned>(maxMs - minMs + 1))) * 1000000;
        int fds[2];
        if (pipe(fds) != 0) {
            return {};
        }
        const unsigned childSeed = static_cast<unsigned>(random());
        run.child = fork();
        if (run.child == 0) {
            close(fds[0]);
            WriteUntilKilled(run.path, powerCut, childSeed, fds[1]);
        }
        close(fds[1]);
        run.fd = fds[0];
    }
    std::vector<pollfd> polls;
    for (size_t alive = all.size(); alive > 0;) {
        polls.clear();
        const int64_t now = NowNs();
        int64_t next = INT64_MAX;
        for (WriterRun& run : all) {
            if (!run.killed && now >= run.killAtNs) {
                kill(run.child, SIGKILL);
                run.killed = true;
                --alive;
            }
            if (!run.killed) {
                next = std::min(next, run.killAtNs);
                polls.push_back({run.fd, POLLIN, 0});
            }
        }
        if (alive == 0) {
            break;
        }
        poll(polls.data(), polls.size(), static_cast<int>(std::max<int64_t>(0, (next - now) / 1000000)));
        for (const pollfd& p : polls) {
            if ((p.revents & POLLIN) != 0) {
                for (WriterRun& run : all) {
                    if (run.fd == p.fd) {
                        Ack ack{};
                        if (read(run.fd, &ack, sizeof ack) == static_cast<ssize_t>(sizeof ack)) {
                            run.acks.push_back(ack);
                        }
                    }
                }
            }
        }
    }
    for (WriterRun& run : all) {
        int status = 0;
        waitpid(run.child, &status, 0);
        Drain(run);
        close(run.fd);
        EXPECT_TRUE(WIFSIGNALED(status)) << run.path << ": the writer stopped on its own, status " << status;
    }
    return all;
}

int Runs(int shortForm) {
    const char* env = std::getenv("HS_STORE_CRASH_RUNS");
    return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : shortForm;
}

struct Crash {
    const char* name;
    bool powerCut;
    bool loseWal; // the -wal and -shm files are gone after the crash
    int minKillMs;
    int maxKillMs;
    int shortRuns;
    // Writes that returned this long before the crash must all be there.
    std::chrono::milliseconds mayLose;
};

class StoreCrash : public ::testing::TestWithParam<Crash> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/hs_store_crash_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_P(StoreCrash, KeepsEveryWriteOlderThanItsWindowAndOpensCleanly) {
    const Crash& c = GetParam();
    const int runs = Runs(c.shortRuns);
    int losses = 0;
    int64_t worstLagNs = 0;
    size_t writes = 0;
    for (int done = 0; done < runs; done += 8) {
        const int batch = std::min(8, runs - done);
        std::vector<WriterRun> killed =
            KillWriters(dir, batch, c.powerCut, c.minKillMs, c.maxKillMs, static_cast<unsigned>(1234 + done));
        ASSERT_EQ(killed.size(), static_cast<size_t>(batch));
        for (WriterRun& run : killed) {
            writes += run.acks.size();
            if (c.loseWal) {
                fs::remove(run.path + "-wal");
                fs::remove(run.path + "-shm");
            }
            engine::LogCapture log;
            auto reopened = KeyValueStore::Open(run.path);
            ASSERT_TRUE(reopened.error.empty()) << run.path << ": " << reopened.error;
            const KeyValueStore& store = *reopened.store;
            const int keptInt = store.GetInt("n", 0);
            const std::string keptText = store.GetString("s", "0");
            const int kept = std::max(keptInt, std::atoi(keptText.c_str()));
            const int64_t must = run.killAtNs - std::chrono::nanoseconds(c.mayLose).count();
            int required = 0;
            int64_t keptAt = 0;
            for (const Ack& ack : run.acks) {
                if (ack.atNs <= must) {
                    required = ack.value;
                }
                if (ack.value == kept) {
                    keptAt = ack.atNs;
                }
            }
            // Both keys hold the newest survivor of their own kind.
            const int requiredInt = required % 2 == 0 ? required : required - 1;
            const int requiredText = required % 2 == 1 ? required : required - 1;
            if (keptInt < requiredInt || std::atoi(keptText.c_str()) < requiredText) {
                ++losses;
                ADD_FAILURE() << run.path << ": kept " << keptInt << "/" << keptText << ", but " << required
                              << " had returned "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(c.mayLose).count()
                              << " ms before the crash";
            }
            // How old the newest lost write was (0 when nothing that returned was lost).
            if (!run.acks.empty() && run.acks.back().value > kept) {
                const int64_t lostFrom = keptAt > 0 ? keptAt : run.acks.front().atNs;
                worstLagNs = std::max(worstLagNs, run.acks.back().atNs - lostFrom);
            }
            reopened.store.reset();
            fs::remove(run.path);
            fs::remove(run.path + "-wal");
            fs::remove(run.path + "-shm");
            fs::remove(run.path + ".lock");
        }
    }
    std::cout << "[ figures  ] " << c.name << ": " << runs << " runs, " << writes << " writes, " << losses
              << " losses, newest lost write at most " << worstLagNs / 1000000 << " ms old\n";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreCrash,
    // A power cut, and a kill whose log is lost, keep only synced writes. The
    // background checkpoint runs every 0.25 s, but a loaded machine (a 2-core
    // CI runner building in parallel, or the sanitizer build under a parallel
    // test run) can hold its thread back for over a second, so the bound leaves
    // room for that; the printed figure gives the real lag.
    ::testing::Values(Crash{"Kill9", false, false, 5, 400, 24, std::chrono::milliseconds(0)},
                      Crash{"PowerCut", true, false, 100, 2500, 16, std::chrono::milliseconds(2500)},
                      Crash{"Kill9ThenTheLogIsLost", false, true, 100, 2500, 8,
                            std::chrono::milliseconds(2500)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
