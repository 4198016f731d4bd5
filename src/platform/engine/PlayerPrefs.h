#pragma once
// Stored key/value settings that survive restarts of the app. They live in memory and are written
// to the file "PlayerPrefs.txt" under Application::persistentDataPath() by Save(); the file is read
// on first use and again whenever the persistent-data path has changed since. Without a
// persistent-data path the settings are kept in memory only. Thread-safe.
//
// File form: one "key<TAB>value" line per setting, with backslash, tab, carriage return and line
// feed written as \\, \t, \r and \n; lines that do not parse are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Engine {

class PlayerPrefs {
public:
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every setting to the file (through a temporary file and a rename, so a failed write
    // leaves the previous file whole). Failures are logged as warnings.
    static void Save();

    // The stored keys in order (tests and tools).
    static std::vector<std::string> Keys();
    // Forgets what is in memory; the next use reads the file again (tests: a "restart").
    static void Unload();
};

}  // namespace Platform::Engine
