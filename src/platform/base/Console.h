#pragma once
// The engine console. Entries may be written from any thread; every entry goes to the current
// sink and then to each log callback, on the writing thread, with the value of every "token"
// key in its text and trace replaced by "***".
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

enum class LogLevel : int32_t { Log = 0, Warning = 1, Error = 2, Exception = 3 };

struct ConsoleEntry {
    LogLevel Level = LogLevel::Log;
    std::string Text;
    std::string StackTrace;  // filled for exception entries
};

class IConsoleSink {
public:
    virtual ~IConsoleSink() = default;
    virtual void Write(const ConsoleEntry& entry) = 0;
};

class Console {
public:
    using Callback = std::function<void(const ConsoleEntry&)>;

    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    // An exception entry: the failure's type and message, its inner chain as the trace.
    static void LogException(const std::exception_ptr& e);
    static void Write(ConsoleEntry entry);

    // Replaces the sink (null restores the default, which prints to stdout and stderr).
    // Returns the previous one.
    static std::shared_ptr<IConsoleSink> SetSink(std::shared_ptr<IConsoleSink> sink);
    // Log callbacks fire for every entry on the writing thread. Returns an id for removal.
    static int AddLogCallback(Callback cb);
    static void RemoveLogCallback(int id);
};

// A test double: installs itself as the sink while it lives and keeps every entry.
class CapturingConsole {
public:
    explicit CapturingConsole(bool echo = false);
    ~CapturingConsole();
    CapturingConsole(const CapturingConsole&) = delete;
    CapturingConsole& operator=(const CapturingConsole&) = delete;

    std::vector<ConsoleEntry> Entries() const;
    std::vector<std::string> Lines() const;  // the texts of every entry
    std::vector<std::string> Lines(LogLevel level) const;
    bool Contains(std::string_view needle) const;  // any entry text or trace containing needle
    void Clear();

private:
    class Sink;
    std::shared_ptr<Sink> _sink;
    std::shared_ptr<IConsoleSink> _previous;
};

}  // namespace Platform
