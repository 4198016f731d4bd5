/*
 * Keeps the settings in one process-wide map under a mutex. The public calls other than Unload
 * first run EnsureLoaded, which compares the current persistent-data path with the one last read
 * and rereads the file when they differ. Changes stay in memory until Save writes the whole map; a
 * path change or Unload drops what was not saved.
 */
#include "platform/engine/PlayerPrefs.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/base/Console.h"
#include "platform/engine/Application.h"

namespace Platform::Engine {
namespace {

constexpr const char* kFileName = "PlayerPrefs.txt";

struct PrefsState {
    std::mutex mutex;
    std::optional<std::string> loadedFrom;  // the persistent-data path the map was read for
    // std::less<> lets find take a string_view without building a std::string. The map's order is
    // also the order of the file's lines and of Keys().
    std::map<std::string, std::string, std::less<>> values;
};

PrefsState& S() {
    static auto* s = new PrefsState();
    return *s;
}

// Keeps the separators out of the text, so in a saved line the first raw tab ends the key and the
// line feed ends the value.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
        }
    }
    return out;
}

// Reverses Escape. Gives nullopt for a backslash at the very end or before an unknown letter, as
// in \q.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += '\n'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::filesystem::path FilePath(const std::string& dir) { return std::filesystem::path(dir) / kFileName; }

// Makes the map match the current persistent-data path. Caller holds the mutex.
void EnsureLoaded(PrefsState& s) {
    std::string dir = Application::persistentDataPath();
    // An empty optional equals no string, so the first use and the use after Unload go on to load,
    // even when the path is empty.
    if (s.loadedFrom == dir) return;
    s.loadedFrom = dir;
    s.values.clear();
    if (dir.empty()) return;
    std::ifstream in(FilePath(dir), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        auto key = Unescape(std::string_view(line).substr(0, tab));
        auto value = Unescape(std::string_view(line).substr(tab + 1));
        // When a key stands on several lines, the last one wins.
        if (key && value) s.values[*key] = *value;
    }
}

}  // namespace

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? std::string(defaultValue) : it->second;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    s.values.insert_or_assign(std::string(key), std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
}

void PlayerPrefs::DeleteAll() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    s.values.clear();
}

void PlayerPrefs::Save() {
    auto& s = S();
    std::string text;
    std::string dir;
    {
        std::lock_guard lock(s.mutex);
        EnsureLoaded(s);
        // EnsureLoaded has set loadedFrom, so it holds a value here. Path and text are taken under
        // one lock and so belong together.
        dir = *s.loadedFrom;
        for (auto& [k, v] : s.values) text += Escape(k) + "\t" + Escape(v) + "\n";
    }
    if (dir.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The result is not tested here: without the directory the stream below fails to open, and
    // that is logged.
    fs::create_directories(dir, ec);
    fs::path target = FilePath(dir);
    fs::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Brings buffered write errors into the stream's state, so that a full disk shows before
        // the rename.
        out.flush();
        if (!out) {
            Console::LogWarning("PlayerPrefs: cannot write " + temp.string());
            fs::remove(temp, ec);
            return;
        }
    }
    // The block above has closed the stream by now. Both names share a directory, so the rename
    // replaces the old file in one step.
    fs::rename(temp, target, ec);
    if (ec) {
        // The message is built before remove, which overwrites ec.
        Console::LogWarning("PlayerPrefs: cannot replace " + target.string() + ": " + ec.message());
        fs::remove(temp, ec);
    }
}

std::vector<std::string> PlayerPrefs::Keys() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    std::vector<std::string> out;
    for (auto& [k, v] : s.values) out.push_back(k);
    return out;
}

void PlayerPrefs::Unload() {
    auto& s = S();
    std::lock_guard lock(s.mutex);
    s.loadedFrom.reset();
    s.values.clear();
}

}  // namespace Platform::Engine
