#pragma once
// The testers' in-app console. While its object is active it collects every console line, from
// any thread, into a queue; each GUI pass moves at most 200 queued lines into the shown list,
// which keeps at most MaxEntries() lines. The panel filters by level and by a search text, and
// exports the shown lines to "console_logs" under the persistent-data path and uploads the file
// to the log service whose address the tester types in. Failures end in the status line.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/ConcurrentQueue.h"
#include "platform/base/Console.h"
#include "platform/engine/Geometry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "testtools/CaseFreeSearch.h"

namespace TestTools::Runtime {

// The engine's log types, by their values.
enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

// "Error", "Assert", "Warning", "Log", "Exception"; the number for other values.
std::string ToString(LogType type);
LogType ToLogType(Platform::LogLevel level);

class ConsoleLogCollectorTool : public Platform::Engine::Component {
public:
    struct LogEntry {
        std::string Message;
        std::string StackTrace;
        LogType Type = LogType::Log;
        int64_t TimestampMs = 0;  // local time of capture, milliseconds since the start of year 1
    };

    static constexpr float BaseWidth = 393.0f;
    static constexpr float BaseHeight = 852.0f;
    static constexpr int32_t RequestedPort = 114514;
    static constexpr int32_t kMovedPerPass = 200;

    // |port| modulo 65536, with 0 taken as 1.
    static int32_t NormalizePort(int32_t port);
    static int32_t UploadPort() { return NormalizePort(RequestedPort); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnGUI() override;

    // The log callback: enqueues only, on whichever thread logged.
    void HandleLog(std::string message, std::string stackTrace, LogType type);

    // The shown lines that pass the level and search filters, oldest first.
    std::vector<LogEntry> FilteredEntries() const;
    // The export file's text for the lines shown now.
    std::string BuildExportText() const;

    const std::deque<LogEntry>& Entries() const { return _entries; }
    size_t QueuedCount() const { return _queue->Count(); }
    int32_t MaxEntries() const { return _maxEntries; }
    const std::string& StatusText() const { return _statusText; }
    const std::string& IpInput() const { return _ipInput; }
    bool IsUploading() const { return _isUploading; }

    // Work of the search filter so far: bytes of lines folded, byte comparisons made.
    struct SearchWork {
        uint64_t FoldedBytes = 0;
        uint64_t Comparisons = 0;
    };
    SearchWork SearchWorkDone() const;

private:
    using Queue = Platform::ConcurrentQueue<LogEntry>;

    void DrainQueue();
    void Trim();
    void ClearEntries();
    // The search for the search text, none while it is empty.
    const CaseFreeSearch* Search() const;
    // The folded text (message, line break, stack trace) of the entry at index, folded once.
    const std::string& FoldedText(size_t index) const;
    void DrawExport();
    void Export();
    Platform::Engine::Routine Upload(std::string filePath, std::string address);

    std::shared_ptr<Queue> _queue = std::make_shared<Queue>();  // shared with the log callback
    std::deque<LogEntry> _entries;
    // While a search text is set: the folded texts of the oldest _folded.size() entries, made as
    // the filter first needs them and dropped when the search text is emptied.
    mutable std::deque<std::string> _folded;
    mutable std::optional<CaseFreeSearch> _search;
    mutable uint64_t _foldedBytes = 0;
    mutable uint64_t _comparisonsBefore = 0;
    int32_t _maxEntries = 5000;
    Platform::Engine::Vector2 _scrollPos;
    std::string _searchQuery;
    bool _showLog = true;
    bool _showWarning = true;
    bool _showError = true;
    std::string _ipInput;
    bool _isUploading = false;
    std::string _statusText;
    int _callbackId = 0;
};

}  // namespace TestTools::Runtime
