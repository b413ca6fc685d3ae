/*
 * Keeps typed key/value settings in a SQLite file with a full copy in memory. Reads are answered
 * from the map; writes change the map and then the file at once. One Store serves the whole
 * process under one mutex, and Ready opens the default file on first use. If a file turns out to
 * be damaged, OpenLocked salvages the rows it can, sets the file aside and starts a fresh one; if
 * no file can be used, the settings live in memory only.
 */
#include "engine/core/Settings.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <variant>

#include "engine/core/Paths.h"
#include "engine/log/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

// These numbers are stored in the kind column, so changing them would misread existing files.
enum Kind { kString = 0, kInt = 1, kFloat = 2 };
using Value = std::variant<std::string, int64_t, double>;

// db null with file set means the store could not be opened: values then live in memory only and
// Ready does not try again. The mutex is recursive because close listeners may call Settings
// functions while Close holds it.
struct Store {
    std::recursive_mutex mutex;
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    fs::path file;
    std::map<std::string, Value, std::less<>> values;
    std::vector<std::pair<int, std::function<void()>>> closeListeners;
    int nextListener = 1;
};

Store& S() {
    // Never deleted, so it can still be used while other static objects are being destroyed.
    static Store* s = new Store();
    return *s;
}

void CloseLocked(Store& s) {
    // Statements are finalized first, because sqlite3_close refuses to close a connection that
    // still has them.
    if (s.put)
        sqlite3_finalize(s.put);
    if (s.del)
        sqlite3_finalize(s.del);
    s.put = s.del = nullptr;
    if (s.db)
        sqlite3_close(s.db);
    s.db = nullptr;
    s.values.clear();
}

bool Exec(sqlite3* db, const char* sql, std::string* err = nullptr) {
    char* msg = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    if (rc != SQLITE_OK) {
        if (err)
            *err = msg ? msg : sqlite3_errstr(rc);
        sqlite3_free(msg);
        return false;
    }
    return true;
}

// The store holds the player record, the install's uuid and the sealed login token: owner only.
void OwnerOnly(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec))
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write,
                        fs::perm_options::replace, ec);
}

void OwnerOnlyWithJournal(const fs::path& file) {
    OwnerOnly(file);
    OwnerOnly(file.string() + "-wal");
    OwnerOnly(file.string() + "-shm");
}

// One row of the prefs table into `out`; false for a row without a key.
bool ReadRow(sqlite3_stmt* q, std::map<std::string, Value, std::less<>>& out) {
    const unsigned char* k = sqlite3_column_text(q, 0);
    if (!k) {
        log::Warn("Settings: a row without a key is skipped");
        return false;
    }
    std::string key(reinterpret_cast<const char*>(k),
                    static_cast<size_t>(sqlite3_column_bytes(q, 0)));
    int kind = sqlite3_column_int(q, 1);
    // A kind other than these two is read as text, and a null value becomes an empty string.
    if (kind == kInt)
        out[key] = static_cast<int64_t>(sqlite3_column_int64(q, 2));
    else if (kind == kFloat)
        out[key] = sqlite3_column_double(q, 2);
    else {
        const unsigned char* t = sqlite3_column_text(q, 2);
        int n = sqlite3_column_bytes(q, 2);
        out[key] = std::string(t ? reinterpret_cast<const char*>(t) : "", static_cast<size_t>(n));
    }
    return true;
}

// Every row of a damaged store that can still be read: a plain scan first, then, since a scan
// stops at the first bad page, each key the key index still lists, fetched on its own.
std::map<std::string, Value, std::less<>> SalvageRows(sqlite3* db) {
    std::map<std::string, Value, std::less<>> rows;
    if (!db)
        return rows;
    sqlite3_stmt* q = nullptr;
    bool whole = false;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs;", -1, &q, nullptr) ==
        SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(q)) == SQLITE_ROW) ReadRow(q, rows);
        // Only SQLITE_DONE means the scan saw the whole table; another end code leads on to the
        // key-by-key pass, which adds to the rows already found.
        whole = rc == SQLITE_DONE;
    }
    sqlite3_finalize(q);
    if (whole)
        return rows;
    std::vector<std::string> keys;
    q = nullptr;
    // SQLite makes this index itself for the TEXT primary key. Since only key is asked for, the
    // query is answered from the index and needs no page of the table, which may be the damaged
    // part.
    if (sqlite3_prepare_v2(db, "SELECT key FROM prefs INDEXED BY sqlite_autoindex_prefs_1;", -1, &q,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW)
            if (const unsigned char* k = sqlite3_column_text(q, 0))
                keys.emplace_back(reinterpret_cast<const char*>(k),
                                  static_cast<size_t>(sqlite3_column_bytes(q, 0)));
    }
    sqlite3_finalize(q);
    q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE key = ?;", -1, &q,
                           nullptr) == SQLITE_OK) {
        for (const std::string& key : keys) {
            if (rows.count(key))
                continue;
            // A stepped statement has to be reset before it takes a new binding. A key whose row
            // cannot be read costs only itself.
            sqlite3_reset(q);
            sqlite3_bind_text(q, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(q) == SQLITE_ROW)
                ReadRow(q, rows);
        }
    }
    sqlite3_finalize(q);
    return rows;
}

// Opens the file and reads every value; false with a reason when the file is not a usable store.
bool TryOpen(Store& s, const fs::path& file, std::string& err) {
    // On failure the connection may be left open in s.db, since OpenLocked salvages through it;
    // the caller then has to call CloseLocked.
    std::error_code ec;
    if (!fs::exists(file, ec)) {
        // Created owner-only before SQLite sees it; its journal files take the same mode.
        int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0)
            ::close(fd);
    }
    OwnerOnlyWithJournal(file);
    int rc = sqlite3_open_v2(file.c_str(), &s.db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        err = s.db ? sqlite3_errmsg(s.db) : sqlite3_errstr(rc);
        return false;
    }
    sqlite3_busy_timeout(s.db, 2000);
    // SQLite opens files lazily, so one that is not a database is usually noticed here first.
    if (!Exec(s.db, "PRAGMA journal_mode=WAL;", &err))
        return false;
    // In WAL mode FULL syncs the log at each commit, so a value whose write succeeded should
    // survive a power cut.
    if (!Exec(s.db, "PRAGMA synchronous=FULL;", &err))
        return false;
    if (!Exec(s.db,
              "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT "
              "NULL, value);",
              &err))
        return false;
    // Done again, because switching to WAL and creating the table may have made the journal files.
    OwnerOnlyWithJournal(file);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(s.db, "PRAGMA quick_check;", -1, &q, nullptr) != SQLITE_OK) {
        err = sqlite3_errmsg(s.db);
        return false;
    }
    // quick_check gives the single row ok for a sound file; otherwise its rows describe the
    // problems, which are joined into the reason.
    std::string check;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(q, 0);
        if (t && std::string(reinterpret_cast<const char*>(t)) != "ok")
            check += reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE || !check.empty()) {
        err = check.empty() ? sqlite3_errmsg(s.db) : check;
        return false;
    }
    if (sqlite3_prepare_v2(s.db, "SELECT key, kind, value FROM prefs;", -1, &q, nullptr) !=
        SQLITE_OK) {
        err = sqlite3_errmsg(s.db);
        return false;
    }
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) ReadRow(q, s.values);
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
        err = sqlite3_errmsg(s.db);
        return false;
    }
    // Prepared once and reused for each write. OpenLocked closes the store if this fails, so after
    // an open a non-null db comes with both statements.
    if (sqlite3_prepare_v2(s.db,
                           "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, ?, ?);", -1,
                           &s.put, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s.db, "DELETE FROM prefs WHERE key = ?;", -1, &s.del, nullptr) !=
            SQLITE_OK) {
        err = sqlite3_errmsg(s.db);
        return false;
    }
    return true;
}

// Finds a free name, because a rename would replace an existing file: when the stamped name is
// taken it tries -1, then -2 and so on.
std::string AsideName(const fs::path& file) {
    std::time_t t = std::time(nullptr);
    std::tm tmv{};
    localtime_r(&t, &tmv);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tmv);
    std::string base = file.string() + ".corrupt-" + stamp;
    std::string name = base;
    for (int i = 1; fs::exists(name); ++i) name = base + "-" + std::to_string(i);
    return name;
}

bool WriteLocked(Store& s, std::string_view key, const Value& v);

void OpenLocked(Store& s, const fs::path& file) {
    CloseLocked(s);
    // Set before trying, so that a failed open leaves it non-empty and Ready does not open again
    // on each access.
    s.file = file;
    std::error_code ec;
    if (file.has_parent_path())
        fs::create_directories(file.parent_path(), ec);
    std::string err;
    if (TryOpen(s, file, err))
        return;
    // Must come before CloseLocked, which ends the connection this reads through and clears
    // whatever TryOpen had loaded.
    auto rows = SalvageRows(s.db);
    CloseLocked(s);
    // Covers a missing file or a directory: there is nothing to set aside, so the store starts
    // empty and stays in memory.
    if (!fs::is_regular_file(file, ec)) {
        log::Error("Settings store {} cannot be opened ({}); settings will not be kept",
                   file.string(), err);
        return;
    }
    std::string aside = AsideName(file);
    fs::rename(file, aside, ec);
    if (ec) {
        // Nothing was set aside, so nothing may be started over it.
        log::Error(
            "Settings store {} is unreadable ({}) and cannot be set aside ({}); settings will not "
            "be kept",
            file.string(), err, ec.message());
        s.values = std::move(rows);
        return;
    }
    OwnerOnly(aside);
    // The journal files move under the same new name: they belong to the old database and must not
    // be taken for the fresh one's.
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path extra = file.string() + suffix;
        if (fs::exists(extra, ec)) {
            fs::rename(extra, aside + suffix, ec);
            OwnerOnly(aside + suffix);
        }
    }
    log::Error(
        "Settings store {} is unreadable ({}); kept aside as {}, starting a fresh one with the {} "
        "entries "
        "that could still be read",
        file.string(), err, aside, rows.size());
    if (!TryOpen(s, file, err)) {
        log::Error("Settings store {} cannot be created ({}); settings will not be kept",
                   file.string(), err);
        CloseLocked(s);
        s.values = std::move(rows);
        return;
    }
    // The fresh table is empty, so each rescued row goes to memory and to the file; one whose
    // write fails stays readable until the store closes.
    for (auto& [key, value] : rows) {
        s.values.insert_or_assign(key, value);
        WriteLocked(s, key, value);
    }
}

Store& Ready() {
    // The caller holds the mutex. Since Close clears both fields, the first access after it opens
    // the default file again, even if another file was open before.
    Store& s = S();
    if (!s.db && s.file.empty())
        OpenLocked(s, Paths::DataDir() / "settings.db");
    return s;
}

// Writes one value to the file; false (logged) when the write did not reach it.
bool WriteLocked(Store& s, std::string_view key, const Value& v) {
    if (!s.db || !s.put)
        return false;
    sqlite3_reset(s.put);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the statement keeps no pointer into the
    // caller's string.
    sqlite3_bind_text(s.put, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto* str = std::get_if<std::string>(&v)) {
        sqlite3_bind_int(s.put, 2, kString);
        sqlite3_bind_text(s.put, 3, str->data(), static_cast<int>(str->size()), SQLITE_TRANSIENT);
    } else if (auto* i = std::get_if<int64_t>(&v)) {
        sqlite3_bind_int(s.put, 2, kInt);
        sqlite3_bind_int64(s.put, 3, *i);
    } else {
        sqlite3_bind_int(s.put, 2, kFloat);
        sqlite3_bind_double(s.put, 3, std::get<double>(v));
    }
    int rc = sqlite3_step(s.put);
    sqlite3_reset(s.put);
    if (rc != SQLITE_DONE) {
        log::Error("Settings: writing '{}' failed: {}", key, sqlite3_errmsg(s.db));
        return false;
    }
    return true;
}

bool Put(std::string_view key, const Value& v) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Ready();
    // Memory comes first: if the write then fails, false is returned, but later reads in this
    // session still get the new value.
    s.values.insert_or_assign(std::string(key), v);
    return WriteLocked(s, key, v);
}

template <class T>
T Get(std::string_view key, T def) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Ready();
    auto it = s.values.find(key);
    if (it == s.values.end())
        return def;
    // There is no conversion between kinds: after SetInt of 3, GetFloat with default 0.5 gives
    // 0.5, not 3.
    if (auto* p = std::get_if<T>(&it->second))
        return *p;
    return def;
}

}  // namespace

void Settings::Open(const fs::path& file) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // A store that is already open is closed here without running the close listeners; only Close
    // runs them.
    OpenLocked(s, file);
}

void Settings::OpenDefault() {
    Open(Paths::DataDir() / "settings.db");
}

void Settings::Close() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // Listeners may still write; one that throws does not keep the store open.
    auto listeners = s.closeListeners;
    // Walks a copy, so a listener may add or remove listeners. The lock is held meanwhile, so a
    // listener must not wait for another thread that uses Settings.
    for (auto& [id, fn] : listeners) {
        try {
            if (s.db)
                fn();
        } catch (const std::exception& e) {
            log::Error("Settings: a close listener failed: {}", e.what());
        }
    }
    // Moves the log into the main file and cuts it to zero length.
    if (s.db)
        Exec(s.db, "PRAGMA wal_checkpoint(TRUNCATE);");
    CloseLocked(s);
    s.file.clear();
}

bool Settings::IsOpen() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

fs::path Settings::FilePath() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    return s.file;
}

bool Settings::SetString(std::string_view key, std::string_view value) {
    return Put(key, std::string(value));
}
bool Settings::SetInt(std::string_view key, int64_t value) {
    return Put(key, value);
}
bool Settings::SetFloat(std::string_view key, double value) {
    return Put(key, value);
}
std::string Settings::GetString(std::string_view key, std::string_view def) {
    return Get<std::string>(key, std::string(def));
}
int64_t Settings::GetInt(std::string_view key, int64_t def) {
    return Get<int64_t>(key, def);
}
double Settings::GetFloat(std::string_view key, double def) {
    return Get<double>(key, def);
}

bool Settings::HasKey(std::string_view key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Ready();
    return s.values.find(key) != s.values.end();
}

void Settings::DeleteKey(std::string_view key) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Ready();
    auto it = s.values.find(key);
    if (it != s.values.end())
        s.values.erase(it);
    // In memory-only mode the removal from the map is all there is to do.
    if (!s.db)
        return;
    sqlite3_reset(s.del);
    sqlite3_bind_text(s.del, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s.del) != SQLITE_DONE)
        log::Error("Settings: deleting '{}' failed: {}", key, sqlite3_errmsg(s.db));
    sqlite3_reset(s.del);
}

void Settings::DeleteAll() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Ready();
    s.values.clear();
    if (s.db)
        Exec(s.db, "DELETE FROM prefs;");
}

void Settings::Save() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // Values are already committed when set; this only moves as much of the log into the main file
    // as is possible without waiting for other users. A closed store is not opened for it.
    if (s.db)
        Exec(s.db, "PRAGMA wal_checkpoint(PASSIVE);");
}

int Settings::AddCloseListener(std::function<void()> fn) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    int id = s.nextListener++;
    s.closeListeners.emplace_back(id, std::move(fn));
    return id;
}

void Settings::RemoveCloseListener(int id) {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    // An unknown or already removed id changes nothing.
    std::erase_if(s.closeListeners, [id](const auto& l) { return l.first == id; });
}

std::vector<std::string> Settings::Keys() {
    Store& s = S();
    std::lock_guard lock(s.mutex);
    Ready();
    // The map is ordered, so the keys come out sorted by their bytes.
    std::vector<std::string> out;
    for (auto& [k, v] : s.values) out.push_back(k);
    return out;
}

}  // namespace engine
