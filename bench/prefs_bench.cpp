// Preference store costs: setters and reads on the frame path (in memory, the writer thread
// running behind them), and one write of a 200-key store, on disk and on tmpfs (where fsync
// costs next to nothing, so the figure is serialising and sealing alone).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "alloc_counter.h"
#include "host/prefs.h"

namespace lr {
namespace {

// A one-letter stem and a number, appended: GCC 12 at -O3 wrongly warns (-Wrestrict) on
// "f" + std::to_string(i).
std::string numbered(const char* stem, int n) {
    std::string s = stem;
    s += std::to_string(n);
    return s;
}

namespace fs = std::filesystem;

class BenchFolder {
  public:
    explicit BenchFolder(const fs::path& parent) {
        std::string pattern = (parent / "lanerush-prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

fs::path tmpfsOrTemp() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

/// A store holding 200 entries like the game's: 100 plain (ints and level texts) and 100
/// protected (ints, floats, texts).
struct BenchStore {
    explicit BenchStore(const fs::path& parent = fs::temp_directory_path()) : folder(parent) {
        PrefsOptions o;
        o.dataDir = folder.path();
        o.keyFile = folder.path() / "prefs.key";
        store = std::make_unique<PrefsStore>(o, nullptr);
        for (int i = 0; i < 50; ++i) {
            store->setPlainInt("DEL" + std::to_string(i), i);
            store->setPlainString("level" + std::to_string(i), "on");
        }
        for (int i = 0; i < 34; ++i)
            store->setSecureInt("count" + std::to_string(i), i * 7);
        for (int i = 0; i < 33; ++i)
            store->setSecureFloat(numbered("f", i), 0.5f * i);
        for (int i = 0; i < 33; ++i)
            store->setSecureString("unlock" + std::to_string(i), "on");
        store->flush();
    }
    BenchFolder folder;
    std::unique_ptr<PrefsStore> store;
};

void reportAllocations(benchmark::State& state, uint64_t before) {
    state.counters["allocs/op"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_PrefsSetPlainIntChanging(benchmark::State& state) {
    BenchStore b;
    PlainPrefs plain(*b.store);
    int32_t n = 0;
    uint64_t before = bench::allocationCount();
    for (auto _ : state)
        plain.setInt("DEL12", ++n);
    reportAllocations(state, before);
}
BENCHMARK(BM_PrefsSetPlainIntChanging);

void BM_PrefsSetPlainIntUnchanged(benchmark::State& state) {
    BenchStore b;
    PlainPrefs plain(*b.store);
    uint64_t before = bench::allocationCount();
    for (auto _ : state)
        plain.setInt("DEL12", 12);
    reportAllocations(state, before);
}
BENCHMARK(BM_PrefsSetPlainIntUnchanged);

void BM_PrefsSetPlainStringChanging(benchmark::State& state) {
    BenchStore b;
    PlainPrefs plain(*b.store);
    bool on = false;
    uint64_t before = bench::allocationCount();
    for (auto _ : state)
        plain.setString("level8", (on = !on) ? "on" : "off");
    reportAllocations(state, before);
}
BENCHMARK(BM_PrefsSetPlainStringChanging);

void BM_PrefsSetSecureIntChanging(benchmark::State& state) {
    BenchStore b;
    SecurePrefs secure(*b.store);
    int32_t n = 0;
    uint64_t before = bench::allocationCount();
    for (auto _ : state)
        secure.setInt("Highscore", ++n);
    reportAllocations(state, before);
}
BENCHMARK(BM_PrefsSetSecureIntChanging);

void BM_PrefsSetSecureIntUnchanged(benchmark::State& state) {
    BenchStore b;
    SecurePrefs secure(*b.store);
    uint64_t before = bench::allocationCount();
    for (auto _ : state)
        secure.setInt("Highscore", 1000);
    reportAllocations(state, before);
}
BENCHMARK(BM_PrefsSetSecureIntUnchanged);

void BM_PrefsSetSecureStringChanging(benchmark::State& state) {
    BenchStore b;
    SecurePrefs secure(*b.store);
    bool on = false;
    uint64_t before = bench::allocationCount();
    for (auto _ : state)
        secure.setString("level8", (on = !on) ? "on" : "off");
    reportAllocations(state, before);
}
BENCHMARK(BM_PrefsSetSecureStringChanging);

void BM_PrefsSecureGetString(benchmark::State& state) {
    BenchStore b;
    SecurePrefs secure(*b.store);
    for (auto _ : state)
        benchmark::DoNotOptimize(secure.getString("unlock20"));
}
BENCHMARK(BM_PrefsSecureGetString);

void BM_PrefsSecureGetStringPlainFallback(benchmark::State& state) {
    BenchStore b;
    SecurePrefs secure(*b.store);
    for (auto _ : state)
        benchmark::DoNotOptimize(secure.getString("level20"));
}
BENCHMARK(BM_PrefsSecureGetStringPlainFallback);

void BM_PrefsSecureGetIntAbsent(benchmark::State& state) {
    BenchStore b;
    SecurePrefs secure(*b.store);
    for (auto _ : state)
        benchmark::DoNotOptimize(secure.getInt("DEL99"));
}
BENCHMARK(BM_PrefsSecureGetIntAbsent);

// One write after a frame changed a plain and a protected entry; the other protected entries
// keep their seal. CPU time excludes the time spent waiting in fsync. allocs/op: a save reuses
// the store's buffers, so once they have grown it makes no heap allocation.
void flushOneChanged(benchmark::State& state, const fs::path& parent) {
    BenchStore b(parent);
    int32_t n = 0;
    uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        ++n;
        b.store->setPlainInt("DEL12", n);
        b.store->setSecureInt("count3", n);
        b.store->flush();
    }
    reportAllocations(state, before);
}
void BM_PrefsFlush200OneChangedDisk(benchmark::State& state) {
    flushOneChanged(state, fs::temp_directory_path());
}
BENCHMARK(BM_PrefsFlush200OneChangedDisk)->Unit(benchmark::kMicrosecond);
void BM_PrefsFlush200OneChangedTmpfs(benchmark::State& state) {
    flushOneChanged(state, tmpfsOrTemp());
}
BENCHMARK(BM_PrefsFlush200OneChangedTmpfs)->Unit(benchmark::kMicrosecond);

// The save of a game's throwaway store, as its frame loop makes it while the score passes the
// high score: a pumped store of a headless game (no fsync), one protected entry changed.
void BM_PrefsPumpedSaveHighscore(benchmark::State& state) {
    BenchFolder folder(tmpfsOrTemp());
    PrefsOptions o;
    o.dataDir = folder.path();
    o.throwaway = true;
    o.writer = PrefsWriter::Pumped;
    PrefsStore store(o, nullptr);
    SecurePrefs secure(store);
    PlainPrefs plain(store);
    for (int i = 1; i <= 12; ++i)
        secure.setString("level" + std::to_string(i), "on");
    secure.setInt("time", 2700);
    secure.setInt("car", 2);
    plain.setInt("DEL12", 12);
    int32_t score = 0;
    double now = 0;
    secure.setInt("Highscore", ++score);
    store.pump(now);
    now += 1;
    store.pump(now); // the first save, which grows the buffers
    uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        secure.setInt("Highscore", ++score);
        store.pump(now);
        now += 1;
        store.pump(now);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_PrefsPumpedSaveHighscore)->Unit(benchmark::kMicrosecond);

// The worst case: every protected entry changed, so all 100 are sealed again.
void BM_PrefsFlush200AllChangedTmpfs(benchmark::State& state) {
    BenchStore b(tmpfsOrTemp());
    int32_t n = 0;
    for (auto _ : state) {
        ++n;
        for (int i = 0; i < 34; ++i)
            b.store->setSecureInt("count" + std::to_string(i), n);
        for (int i = 0; i < 33; ++i)
            b.store->setSecureFloat(numbered("f", i), static_cast<float>(n));
        for (int i = 0; i < 33; ++i)
            b.store->setSecureString("unlock" + std::to_string(i), n % 2 ? "on" : "off");
        for (int i = 0; i < 50; ++i)
            b.store->setPlainInt("DEL" + std::to_string(i), n);
        b.store->flush();
    }
}
BENCHMARK(BM_PrefsFlush200AllChangedTmpfs)->Unit(benchmark::kMicrosecond);

// Opening the store at start: reading the key, parsing and opening every protected entry.
void BM_PrefsOpen200(benchmark::State& state) {
    BenchStore b(tmpfsOrTemp());
    PrefsOptions o;
    o.dataDir = b.folder.path();
    o.keyFile = b.folder.path() / "prefs.key";
    for (auto _ : state) {
        PrefsStore store(o, nullptr);
        benchmark::DoNotOptimize(store.secureInt("count3"));
    }
}
BENCHMARK(BM_PrefsOpen200)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lr
