// The store of a game: entries in memory, one JSON file on disk, written by a background writer
// thread or, in a pumped store, on the game thread when the frame loop pumps it.
#include "host/store/store.h"

#include "host/store/durable_file.h"
#include "host/store/key_file.h"
#include "host/store/sealing.h"
#include "host/store/store_file.h"
#include "host/store/store_folder.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <span>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <sodium.h>

namespace lr {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using store::PlainValue;
using store::Sealed;
using store::SealKeys;
using store::SecureValue;

// After a failed write the writer waits at least this long before trying again.
constexpr auto kRetryDelay = std::chrono::seconds(1);

// Entries of each kind made at open for the keys a game writes for the first time while it
// plays (a prize, the next level), so that writing them allocates nothing. A whole game writes
// a handful; beyond these an entry is made when it is written.
constexpr size_t kSpareEntries = 16;
// Room kept in an entry's texts: a key of the game, a slot (64 hex digits), the sealed value
// of a key and a short text (76 characters for "level105" = "on").
constexpr size_t kKeyRoom = 32;
constexpr size_t kSlotRoom = 64;
constexpr size_t kBlobRoom = 128;
// What one more entry can add to the file's text.
constexpr size_t kTextRoomPerEntry = kKeyRoom + kSlotRoom + kBlobRoom;

} // namespace

struct PrefsStore::Impl {
    struct SecureEntry {
        SecureValue value;
        /// The at-rest form: its slot once worked out (it stays with the name), and the sealed
        /// value, which is the current value's while `current` holds.
        Sealed sealed;
        bool current = false;
        /// Changes with every new value, so the writer knows whether its seal is still current.
        uint64_t rev = 0;
    };

    /// What the writer takes from the store under the lock (copies into texts it keeps from
    /// write to write), and what it makes of them. A pool grows to the most entries any write
    /// had; only its first `count` items belong to this write.
    struct Snapshot {
        struct SecureItem {
            bool current = false;   // `at` holds the entry's seal; otherwise it is sealed here
            bool sealedNow = false; // sealed by this write, to be kept by the entry
            Sealed at;
            std::string name;
            SecureValue value;
            uint64_t rev = 0;
        };
        template <class T> struct Pool {
            std::vector<T> items;
            size_t count = 0;
            T& next() {
                if (count == items.size()) items.emplace_back();
                return items[count++];
            }
            std::span<T> used() { return {items.data(), count}; }
        };
        /// A protected entry of the file, with its place among kept and sealed entries.
        struct Ordered {
            store::SealedRef ref;
            size_t order = 0;
        };
        uint64_t seq = 0;
        Pool<std::pair<std::string, PlainValue>> plain;
        Pool<SecureItem> secure;
        Pool<std::pair<std::string, std::string>> kept;
        std::vector<store::PlainRef> plainRefs;
        std::vector<Ordered> ordered;
        std::vector<store::SealedRef> secureRefs;
        store::SealBuffers sealBuffers;
        std::string text; // the file's text
    };

    Impl(PrefsOptions opts, LogFn logFn)
        : options(std::move(opts)), log(std::move(logFn)),
          place(options.dataDir.empty() ? defaultDataDir() : options.dataDir, options.throwaway) {
        if (sodium_init() < 0) {
            forgetKeyText(options);
            throw std::runtime_error("prefs: libsodium failed to start");
        }
        store::StoreKey key;
        try {
            key = store::loadStoreKey(options);
        } catch (...) {
            forgetKeyText(options);
            throw;
        }
        keys = SealKeys::derive(key.key);
        key.key.wipe();
        // The sub-keys are all the store needs from now on.
        forgetKeyText(options);
        securedKeys.insert(options.securedKeys.begin(), options.securedKeys.end());
        double d = options.flushDelay;
        if (std::isnan(d)) d = 0.1;
        d = std::clamp(d, 0.0, 86400.0);
        delaySeconds = d;
        delay = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(d));

        if (!key.warning.empty()) emit(key.warning);
        if (!key.unmade.empty()) {
            playFromMemory("prefs: " + key.unmade);
        } else {
            store::StoreFolder::Opening opening = place.open();
            switch (opening.access) {
            case store::StoreFolder::Access::Writable:
                if (!opening.warning.empty()) emit(opening.warning);
                break;
            case store::StoreFolder::Access::Waiting:
                waitForFolder(opening.problem);
                break;
            case store::StoreFolder::Access::Refused:
                playFromMemory(opening.problem);
                break;
            }
        }
        load();
        makeRoom();
        if (!pumped) writer = std::thread([this] { writerLoop(); });
    }

    ~Impl() {
        if (!closed || changeSeq != closedSeq) close();
    }

    void stopWriter() {
        {
            std::lock_guard lk(m);
            stop = true;
        }
        cv.notify_one();
        if (writer.joinable()) writer.join();
    }

    bool close() {
        stopWriter();
        bool ok = writeOnce(true);
        closed = true;
        closedSeq = changeSeq;
        deliverLogs();
        return ok;
    }

    void emit(std::string_view message) const {
        if (log) log(message);
    }

    /// The store keeps its changes in memory from now on and touches no file; `why` is the
    /// one line the log gets.
    void playFromMemory(const std::string& why) {
        writesDisabled = true;
        emit(why + "; the game plays from memory and keeps none of its changes");
    }

    /// The data folder cannot be made or written now: the game plays from memory, and the
    /// writer keeps trying, silently, in case the folder can be written later (the first
    /// write that works is logged, and takes the folder's lock first).
    void waitForFolder(const std::string& why) {
        quietUntilWritten = true;
        emit(why + "; the game plays from memory, and its changes are saved only if the folder "
                   "can be written later (retried every second)");
    }

    /// Writer messages wait for the game thread, so the log is only ever called from there.
    void queueLog(std::string message) {
        queuedLogs.push_back(std::move(message));
        hasQueuedLogs.store(true, std::memory_order_release);
    }

    void deliverLogs() {
        if (!hasQueuedLogs.load(std::memory_order_acquire)) return;
        std::vector<std::string> messages;
        {
            std::lock_guard lk(m);
            messages.swap(queuedLogs);
            hasQueuedLogs.store(false, std::memory_order_relaxed);
        }
        for (const auto& msg : messages)
            emit(msg);
    }

    // ---- loading -------------------------------------------------------------------------

    void load() {
        SmallFile file = place.read();
        std::string reason;
        switch (file.status) {
        case SmallFile::Status::Missing:
            return;
        case SmallFile::Status::Failed:
            if (!writesDisabled) {
                writesDisabled = true;
                emit("prefs: cannot read " + place.file().string() + " (" + errorText(file.error) +
                     "); the prefs stay in memory only and the file is left untouched");
            }
            return;
        case SmallFile::Status::NotRegular:
            reason = "it is " + file.kind + ", not a file";
            break;
        case SmallFile::Status::TooLarge:
            reason = "it is larger than " + std::to_string(store::kMaxStoreFileBytes >> 20) + " MB";
            break;
        case SmallFile::Status::Read:
            if (parseStore(file.bytes, reason)) return;
            break;
        }
        plain.clear();
        secure.clear();
        kept.clear();
        unreportedFailures.clear();
        moveAside(reason);
    }

    /// Makes at open what saves and first writes of keys will need, so that neither allocates
    /// while the game plays: spare entries, and the writer's copies and text for every entry
    /// there is and the spares.
    void makeRoom() {
        auto makeSpares = [](auto& spares, auto fill) {
            std::map<std::string, std::decay_t<decltype(spares.front().mapped())>, std::less<>>
                made;
            for (size_t i = 0; i < kSpareEntries; ++i) {
                std::string key(kKeyRoom, '\0');
                key[0] = static_cast<char>(i);
                fill(made[std::move(key)]);
            }
            spares.reserve(kSpareEntries);
            while (!made.empty())
                spares.push_back(made.extract(made.begin()));
        };
        makeSpares(sparePlain, [](PlainValue&) {});
        makeSpares(spareSecure, [](SecureEntry& e) {
            e.sealed.slot.reserve(kSlotRoom);
            e.sealed.blob.reserve(kBlobRoom);
        });

        std::lock_guard lk(m);
        takeSnapshot();
        size_t text = 64;
        for (const auto& [key, value] : snap.plain.used())
            text +=
                kKeyRoom + key.size() +
                (std::holds_alternative<std::string>(value) ? std::get<std::string>(value).size()
                                                            : 0);
        for (const auto& item : snap.secure.used())
            text += item.at.slot.size() + item.at.blob.size() + kKeyRoom;
        for (const auto& [slot, value] : snap.kept.used())
            text += slot.size() + value.size() + kKeyRoom;
        snap.text.reserve(text + 2 * kSpareEntries * kTextRoomPerEntry);
        for (auto& item : snap.secure.used())
            item.name.reserve(kKeyRoom);
        for (size_t i = 0; i < kSpareEntries; ++i) {
            snap.plain.items.emplace_back().first.reserve(kKeyRoom);
            auto& item = snap.secure.items.emplace_back();
            item.at.slot.reserve(kSlotRoom);
            item.at.blob.reserve(kBlobRoom);
            item.name.reserve(kKeyRoom);
        }
        const size_t sealed = snap.secure.items.size() + snap.kept.items.size();
        snap.plainRefs.reserve(snap.plain.items.size());
        snap.ordered.reserve(sealed);
        snap.secureRefs.reserve(sealed);
        snap.sealBuffers.plain.reserve(kBlobRoom);
        snap.sealBuffers.blob.reserve(kBlobRoom);
    }

    /// The entry of `key` in `map`, made (from a spare when there is one) when it is missing.
    template <class Map, class Spares>
    static typename Map::iterator entryOf(Map& map, Spares& spares, typename Map::iterator it,
                                          std::string_view key) {
        if (it != map.end()) return it;
        if (spares.empty()) return map.emplace(std::string(key), typename Map::mapped_type{}).first;
        auto node = std::move(spares.back());
        spares.pop_back();
        node.key().assign(key);
        return map.insert(std::move(node)).position;
    }

    bool parseStore(const std::string& text, std::string& reason) {
        store::StoreContents contents;
        if (!store::readStoreText(text, keys, contents, reason)) return false;
        for (const auto& note : contents.notes)
            emit(note);
        plain = std::move(contents.plain);
        for (auto& [opened, sealed] : contents.secure) {
            SecureEntry entry;
            entry.value = std::move(opened.value);
            entry.sealed = std::move(sealed);
            entry.current = true;
            entry.rev = ++revCounter;
            secure.insert_or_assign(std::move(opened.name), std::move(entry));
        }
        kept = std::move(contents.kept);
        for (const auto& [slot, value] : kept)
            unreportedFailures.insert(slot);
        return true;
    }

    void moveAside(const std::string& reason) {
        if (writesDisabled) {
            // Not this store's folder to change: the file stays where it is.
            emit("prefs: " + place.file().string() + " could not be read (" + reason +
                 "); the prefs start empty");
            return;
        }
        store::StoreFolder::MovedAside moved = place.moveAside(reason);
        if (!moved.moved) writesDisabled = true;
        for (const auto& line : moved.lines)
            emit(line);
    }

    /// Tells, once, which key a failed protected entry belonged to, when the game asks for it.
    void reportFailureOf(std::string_view key) {
        if (unreportedFailures.empty() || checkedNames.contains(key)) return;
        checkedNames.emplace(key);
        auto it = unreportedFailures.find(store::slotOf(keys, key));
        if (it == unreportedFailures.end()) return;
        unreportedFailures.erase(it);
        emit("prefs: the protected entry \"" + std::string(key) +
             "\" failed its check; it reads as absent");
    }

    // ---- changes -------------------------------------------------------------------------

    /// Records a change; called with `m` held. Returns whether the writer must be woken.
    bool markChanged() {
        bool wasClean = changeSeq == takenSeq;
        ++changeSeq;
        // A pumped store reads no clock: its delay runs from the next pump.
        if (wasClean && !pumped) firstPending = Clock::now();
        return wasClean && !pumped;
    }

    // Whether a stored value already is the one being set. Floats compare by bit pattern: NaN
    // equals itself, 0 and -0 differ.
    template <class Variant> static bool holds(const Variant& v, int32_t x) {
        auto* p = std::get_if<int32_t>(&v);
        return p && *p == x;
    }
    static bool holds(const SecureValue& v, float x) {
        auto* p = std::get_if<float>(&v);
        return p && std::bit_cast<uint32_t>(*p) == std::bit_cast<uint32_t>(x);
    }
    template <class Variant> static bool holds(const Variant& v, std::string_view x) {
        auto* p = std::get_if<std::string>(&v);
        return p && *p == x;
    }

    template <class Variant, class T> static void assign(Variant& v, T x) { v = x; }
    template <class Variant> static void assign(Variant& v, std::string_view x) {
        if (auto* p = std::get_if<std::string>(&v))
            p->assign(x); // keeps the text's buffer
        else
            v = std::string(x);
    }

    template <class T> void setPlain(std::string_view key, T value) {
        deliverLogs();
        auto it = plain.find(key);
        if (it != plain.end() && holds(it->second, value)) return;
        bool wake;
        {
            std::lock_guard lk(m);
            it = entryOf(plain, sparePlain, it, key);
            assign(it->second, value);
            wake = markChanged();
        }
        if (wake) cv.notify_one();
    }

    template <class T> void setSecure(std::string_view key, T value) {
        deliverLogs();
        auto it = secure.find(key);
        if (it != secure.end() && holds(it->second.value, value)) return;
        bool wake;
        {
            std::lock_guard lk(m);
            it = entryOf(secure, spareSecure, it, key);
            assign(it->second.value, value);
            it->second.current = false;
            it->second.rev = ++revCounter;
            wake = markChanged();
        }
        if (wake) cv.notify_one();
    }

    template <class T> std::optional<T> getSecure(std::string_view key) {
        auto it = secure.find(key);
        if (it == secure.end()) {
            reportFailureOf(key);
            return std::nullopt;
        }
        if (auto* v = std::get_if<T>(&it->second.value)) return *v;
        return std::nullopt;
    }

    /// Whether SecurePrefs may read the plain entry of `key`: not for a secured key, and not
    /// when the key has a protected entry that failed its check.
    bool plainFallbackAllowed(std::string_view key) {
        if (securedKeys.contains(key)) return false;
        if (kept.empty()) return true;
        auto it = keptByName.find(key);
        if (it == keptByName.end())
            it =
                keptByName.emplace(std::string(key), kept.contains(store::slotOf(keys, key))).first;
        return !it->second;
    }

    template <class T> std::optional<T> getSecureOrPlain(std::string_view key) {
        if (auto v = getSecure<T>(key)) return v;
        if (!plainFallbackAllowed(key)) return std::nullopt;
        return getPlain<T>(key);
    }

    template <class T> std::optional<T> getPlain(std::string_view key) const {
        auto it = plain.find(key);
        if (it == plain.end()) return std::nullopt;
        if (auto* v = std::get_if<T>(&it->second)) return *v;
        return std::nullopt;
    }

    void deleteAll() {
        deliverLogs();
        if (plain.empty() && secure.empty() && kept.empty()) return;
        bool wake;
        {
            std::lock_guard lk(m);
            plain.clear();
            secure.clear();
            kept.clear();
            wake = markChanged();
        }
        keptByName.clear();
        unreportedFailures.clear();
        checkedNames.clear();
        if (wake) cv.notify_one();
    }

    void flushSoon() {
        deliverLogs();
        {
            std::lock_guard lk(m);
            if (changeSeq == takenSeq) return;
            wake = true;
        }
        cv.notify_one();
    }

    bool flush() {
        bool ok = writeOnce(false);
        deliverLogs();
        return ok;
    }

    void pump(double now) {
        deliverLogs();
        // Only the game thread touches a pumped store, so no lock is needed to look.
        if (!pumped || changeSeq == takenSeq) return;
        if (!pumpSince) pumpSince = now;
        double due = wake ? now : std::max(*pumpSince + delaySeconds, pumpRetryAfter);
        if (now < due) return;
        wake = false;
        pumpSince.reset();
        if (!writeOnce(false)) pumpRetryAfter = now + std::max(1.0, delaySeconds);
        deliverLogs();
    }

    // ---- writing -------------------------------------------------------------------------

    void writerLoop() {
        std::unique_lock lk(m);
        while (!stop) {
            if (changeSeq == takenSeq) {
                wake = false;
                cv.wait(lk);
                continue;
            }
            auto now = Clock::now();
            auto due = wake ? now : std::max(firstPending + delay, retryAfter);
            if (now < due) {
                cv.wait_until(lk, due);
                continue;
            }
            wake = false;
            lk.unlock();
            writeOnce(false);
            lk.lock();
        }
    }

    // A copy that keeps the texts' buffers.
    template <class Variant> static void copyValue(Variant& to, const Variant& from) {
        auto* text = std::get_if<std::string>(&from);
        auto* into = std::get_if<std::string>(&to);
        if (text && into)
            into->assign(*text);
        else
            to = from;
    }

    /// Takes the entries into `snap` under the lock; the caller holds `io` and `m`.
    void takeSnapshot() {
        snap.seq = changeSeq;
        snap.plain.count = 0;
        for (const auto& [key, value] : plain) {
            auto& item = snap.plain.next();
            item.first.assign(key);
            copyValue(item.second, value);
        }
        snap.secure.count = 0;
        for (const auto& [key, entry] : secure) {
            auto& item = snap.secure.next();
            item.current = entry.current;
            item.sealedNow = false;
            item.at.slot.assign(entry.sealed.slot);
            if (entry.current) {
                item.at.blob.assign(entry.sealed.blob);
            } else {
                item.name.assign(key);
                copyValue(item.value, entry.value);
                item.rev = entry.rev;
            }
        }
        snap.kept.count = 0;
        for (const auto& [slot, value] : kept) {
            auto& item = snap.kept.next();
            item.first.assign(slot);
            item.second.assign(value);
        }
    }

    /// The file's text for `snap`, in `snap.text`, sealing the entries not sealed yet (they
    /// are marked `sealedNow`, so the seals can be kept). The caller holds `io`.
    void serialise() {
        snap.plainRefs.clear();
        for (const auto& [key, value] : snap.plain.used())
            snap.plainRefs.push_back({key, &value});
        // Of a failed entry and a sealed one with one slot, the sealed one is written.
        snap.ordered.clear();
        for (const auto& [slot, value] : snap.kept.used())
            snap.ordered.push_back({{slot, value}, snap.ordered.size()});
        for (auto& item : snap.secure.used()) {
            if (!item.current) {
                store::sealInto(keys, item.name, item.value, item.at, snap.sealBuffers);
                item.sealedNow = true;
            }
            snap.ordered.push_back({{item.at.slot, item.at.blob}, snap.ordered.size()});
        }
        std::sort(snap.ordered.begin(), snap.ordered.end(), [](const auto& a, const auto& b) {
            if (int c = a.ref.slot.compare(b.ref.slot); c != 0) return c < 0;
            return a.order < b.order;
        });
        snap.secureRefs.clear();
        for (size_t i = 0; i < snap.ordered.size(); ++i)
            if (i + 1 == snap.ordered.size() ||
                snap.ordered[i + 1].ref.slot != snap.ordered[i].ref.slot)
                snap.secureRefs.push_back(snap.ordered[i].ref);
        store::writeStoreText(snap.text, snap.plainRefs, snap.secureRefs);
    }

    /// Writes the pending changes, if any, and returns when they are durable (true) or failed
    /// (false). Called from the writer thread, from flush(), pump() and close() (`last`: no
    /// retry will follow); `io` keeps writes in order. A memory-only store writes nothing and
    /// has nothing to report.
    bool writeOnce(bool last) {
        std::lock_guard ioLock(io);
        {
            std::lock_guard lk(m);
            if (changeSeq == durableSeq) return true;
            if (writesDisabled) {
                takenSeq = changeSeq;
                return true;
            }
            takeSnapshot();
            takenSeq = snap.seq;
        }

        std::string error;
        try {
            serialise();
            error = place.write(snap.text);
        } catch (const std::exception& e) {
            error = std::string("cannot serialise the prefs: ") + e.what();
        }

        std::lock_guard lk(m);
        // Keep the new seals (and the slots) for entries that have not changed since, so they
        // are not sealed again at the next write.
        for (auto& item : snap.secure.used()) {
            if (!item.sealedNow) continue;
            auto it = secure.find(item.name);
            if (it == secure.end()) continue;
            SecureEntry& entry = it->second;
            if (entry.sealed.slot.empty()) entry.sealed.slot.assign(item.at.slot);
            if (entry.rev == item.rev && !entry.current) {
                entry.sealed.blob.assign(item.at.blob);
                entry.current = true;
            }
        }
        if (error.empty()) {
            durableSeq = std::max(durableSeq, snap.seq);
            quietUntilWritten = false;
            if (!lastWriteError.empty()) {
                lastWriteError.clear();
                queueLog("prefs: " + place.file().string() + " is written again");
            }
            return true;
        }
        takenSeq = durableSeq;
        if (quietUntilWritten) {
            // The folder could not be written from the start, as the log said then: nothing
            // more to say, and nothing that was ever saved is lost.
            lastWriteError = error;
            if (!pumped && !last) {
                auto now = Clock::now();
                firstPending = now;
                retryAfter = now + std::max<Clock::duration>(kRetryDelay, delay);
            }
            // At the end this is no failure to report: these changes were never promised.
            return last;
        }
        if (last) {
            // Nothing will try again: the player must hear that this progress is gone.
            lastWriteError = error;
            queueLog("prefs: " + error + "; the last changes could not be saved and are lost");
            return false;
        }
        if (!pumped) {
            auto now = Clock::now();
            firstPending = now;
            retryAfter = now + std::max<Clock::duration>(kRetryDelay, delay);
        }
        if (error != lastWriteError) {
            lastWriteError = error;
            queueLog("prefs: " + error + "; the changes stay in memory and are retried");
        }
        return false;
    }

    PrefsOptions options;
    LogFn log;
    const bool pumped = options.writer == PrefsWriter::Pumped;
    SealKeys keys;
    store::StoreFolder place; // the data folder and the store file in it
    Clock::duration delay{};
    double delaySeconds = 0;

    // The entries. Only the game thread changes them, and only with `m` held; the game thread
    // reads them without the lock, the writer reads them with it.
    std::map<std::string, PlainValue, std::less<>> plain;
    std::map<std::string, SecureEntry, std::less<>> secure;
    // Spare entries for keys not written yet, made at open; game thread only.
    std::vector<decltype(plain)::node_type> sparePlain;
    std::vector<decltype(secure)::node_type> spareSecure;
    /// Protected entries that failed their check, by slot, written back as they were read.
    std::map<std::string, std::string, std::less<>> kept;
    uint64_t revCounter = 0;

    // Game thread only.
    std::set<std::string, std::less<>> unreportedFailures; // slots of failed entries
    std::set<std::string, std::less<>> checkedNames;       // names already looked up in them
    std::set<std::string, std::less<>> securedKeys;        // never read from a plain entry
    std::map<std::string, bool, std::less<>> keptByName;   // name -> has a failed entry

    // Writer state, under `m`.
    std::mutex m;
    std::condition_variable cv;
    uint64_t changeSeq = 0;  // counts changes
    uint64_t takenSeq = 0;   // changes included in the latest write started
    uint64_t durableSeq = 0; // changes known to be on disk
    Clock::time_point firstPending{};
    Clock::time_point retryAfter{};
    bool wake = false;
    bool stop = false;
    bool writesDisabled = false;
    bool quietUntilWritten = false; // under `m`: no write has worked since the folder failed
    bool closed = false;
    uint64_t closedSeq = 0;
    // Pumped store only, in the seconds that pump() is given.
    std::optional<double> pumpSince; // first pump that saw the pending changes
    double pumpRetryAfter = -1e300;
    std::string lastWriteError;
    std::vector<std::string> queuedLogs;
    std::atomic<bool> hasQueuedLogs{false};

    std::mutex io; // held for a whole write
    Snapshot snap; // the writer's, under `io`
    std::thread writer;
};

PrefsStore::PrefsStore(PrefsOptions options, LogFn log)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(log))) {}

PrefsStore::~PrefsStore() = default;

void PrefsStore::setPlainInt(std::string_view key, int32_t value) { impl_->setPlain(key, value); }

void PrefsStore::setPlainString(std::string_view key, std::string_view value) {
    impl_->setPlain(key, value);
}

std::optional<int32_t> PrefsStore::plainInt(std::string_view key) const {
    return impl_->getPlain<int32_t>(key);
}

std::optional<std::string> PrefsStore::plainString(std::string_view key) const {
    return impl_->getPlain<std::string>(key);
}

void PrefsStore::setSecureInt(std::string_view key, int32_t value) { impl_->setSecure(key, value); }

void PrefsStore::setSecureFloat(std::string_view key, float value) { impl_->setSecure(key, value); }

void PrefsStore::setSecureString(std::string_view key, std::string_view value) {
    impl_->setSecure(key, value);
}

std::optional<int32_t> PrefsStore::secureInt(std::string_view key) const {
    return impl_->getSecure<int32_t>(key);
}

std::optional<float> PrefsStore::secureFloat(std::string_view key) const {
    return impl_->getSecure<float>(key);
}

std::optional<std::string> PrefsStore::secureString(std::string_view key) const {
    return impl_->getSecure<std::string>(key);
}

std::optional<int32_t> PrefsStore::secureIntOrPlain(std::string_view key) const {
    return impl_->getSecureOrPlain<int32_t>(key);
}

std::optional<std::string> PrefsStore::secureStringOrPlain(std::string_view key) const {
    return impl_->getSecureOrPlain<std::string>(key);
}

void PrefsStore::deleteAll() { impl_->deleteAll(); }

void PrefsStore::flushSoon() { impl_->flushSoon(); }

bool PrefsStore::flush() { return impl_->flush(); }

void PrefsStore::pump(double now) { impl_->pump(now); }

bool PrefsStore::close() { return impl_->close(); }

bool PrefsStore::memoryOnly() const {
    std::lock_guard lk(impl_->m);
    return impl_->writesDisabled || impl_->quietUntilWritten;
}

std::string PrefsStore::writeError() const {
    std::lock_guard lk(impl_->m);
    return impl_->lastWriteError;
}

nlohmann::json PrefsStore::snapshot() const {
    impl_->deliverLogs();
    nlohmann::json out = {{"plain", nlohmann::json::object()},
                          {"secure", nlohmann::json::object()}};
    auto& plainDoc = out["plain"];
    for (const auto& item : impl_->plain)
        std::visit([&](const auto& v) { plainDoc[item.first] = v; }, item.second);
    auto& secureDoc = out["secure"];
    for (const auto& item : impl_->secure)
        std::visit([&](const auto& v) { secureDoc[item.first] = v; }, item.second.value);
    return out;
}

const fs::path& PrefsStore::file() const { return impl_->place.file(); }

} // namespace lr
