/*
 * Collects console lines, shows them in a filtered panel, and writes the shown lines to a file
 * that it uploads. Logging threads only put entries into a shared queue; the GUI pass moves them
 * into the list, and the panel and the export both read that list through the same filter. The
 * folded texts used for searching run parallel to the list from its oldest entry, so the two must
 * be trimmed and cleared together. An export writes its file first, then a coroutine reads it back
 * and sends it while the status line tells how it went.
 */
#include "testtools/ConsoleLogCollectorTool.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/base/Exception.h"
#include "platform/base/TokenMask.h"
#include "platform/base/File.h"
#include "platform/engine/Application.h"
#include "platform/engine/GUI.h"
#include "platform/engine/Screen.h"
#include "platform/http/HttpRequestMessage.h"
#include "testtools/LocalAddress.h"
#include "testtools/LocalTime.h"
#include "testtools/TestToolHttp.h"

namespace TestTools::Runtime {

using namespace Platform::Engine;
namespace fs = std::filesystem;

namespace {

constexpr Color kPanelFill{0.35f, 0.35f, 0.35f, 0.45f};

// One table gives both the name and the colour of a type. A value not in it is shown as its number
// and in the plain colour.
struct TypeStyle {
    LogType type;
    const char* name;
    Color color;
};
constexpr Color kPlain{0.9f, 0.9f, 0.9f, 1.0f};
constexpr TypeStyle kTypeStyles[] = {
    {LogType::Error, "Error", {1.0f, 0.3f, 0.3f, 1.0f}},
    {LogType::Assert, "Assert", kPlain},
    {LogType::Warning, "Warning", {1.0f, 0.85f, 0.25f, 1.0f}},
    {LogType::Log, "Log", kPlain},
    {LogType::Exception, "Exception", {1.0f, 0.4f, 1.0f, 1.0f}},
};

Color ColorOf(LogType type) {
    for (auto& s : kTypeStyles)
        if (s.type == type) return s.color;
    return kPlain;
}

// An integer with optional surrounding blanks and sign; none when it does not fit 32 bits.
std::optional<int32_t> ParseInt(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so one plus is taken off here; a second one, as
    // in "++5", is refused.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "12a" stops before the end and "3000000000" does not fit; both give no value.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Only the start of a line, "[time] [type] "; the callers append the message.
std::string LineText(const ConsoleLogCollectorTool::LogEntry& e) {
    // Appended: GCC 12 misreads the inlined "[" + text as overlapping copies.
    std::string line = "[";
    line.append(FormatTimeOfDay(e.TimestampMs)).append("] [").append(ToString(e.Type)).append("] ");
    return line;
}

// The time is taken here, on the logging thread, so an entry that waits in the queue keeps the
// moment it was logged.
ConsoleLogCollectorTool::LogEntry MakeEntry(std::string message, std::string stackTrace, LogType type) {
    return {std::move(message), std::move(stackTrace), type, LocalNow().TicksMs};
}

// Must be called straight after the failed call, before another one changes errno.
std::string ErrnoText() { return std::strerror(errno); }

}  // namespace

std::string ToString(LogType type) {
    for (auto& s : kTypeStyles)
        if (s.type == type) return s.name;
    return std::to_string(static_cast<int32_t>(type));
}

LogType ToLogType(Platform::LogLevel level) {
    switch (level) {
        case Platform::LogLevel::Log: return LogType::Log;
        case Platform::LogLevel::Warning: return LogType::Warning;
        case Platform::LogLevel::Error: return LogType::Error;
        case Platform::LogLevel::Exception: return LogType::Exception;
    }
    return LogType::Log;
}

// The requested port 114514 becomes 114514 - 65536 = 48978. A multiple of 65536 would leave 0 and
// gives 1.
int32_t ConsoleLogCollectorTool::NormalizePort(int32_t port) {
    int64_t wide = port;  // the magnitude of the lowest int needs 64 bits
    int64_t p = (wide < 0 ? -wide : wide) % 65536;
    return static_cast<int32_t>(p == 0 ? 1 : p);
}

// Only fills in a first suggestion for the address field; when none is found the field stays empty
// for the tester to type in.
void ConsoleLogCollectorTool::Awake() {
    try {
        _ipInput = FirstIPv4OfThisDevice().value_or("");
    } catch (...) {
        _ipInput.clear();
    }
}

// Starts each activation with an empty list, no search text and all levels shown, while the line
// limit and the typed address stay. The clearing comes before the callback is added, so no line
// caught by the new callback is thrown away.
void ConsoleLogCollectorTool::OnEnable() {
    ClearEntries();
    _queue->Clear();
    _scrollPos = {0, 0};
    _searchQuery.clear();
    _statusText.clear();
    _showLog = _showWarning = _showError = true;
    _isUploading = false;
    try {
        // The callback holds the queue, not the tool: a line logged on another thread while the
        // tool goes away still has somewhere to go.
        _callbackId = Platform::Console::AddLogCallback([queue = _queue](const Platform::ConsoleEntry& e) {
            queue->Enqueue(MakeEntry(e.Text, e.StackTrace, ToLogType(e.Level)));
        });
    } catch (const std::exception& e) {
        _statusText = std::string("日志采集失败: ") + e.what();
    }
}

// An id of 0 means that no callback is registered. It is set back to 0 at the end, even if the
// removal throws, so a second call does nothing.
void ConsoleLogCollectorTool::OnDisable() {
    if (_callbackId == 0) return;
    try {
        Platform::Console::RemoveLogCallback(_callbackId);
    } catch (...) {
    }
    _callbackId = 0;
}

// Takes a line without going through the console. It joins the same queue, so it is shown only
// after a later GUI pass has moved it.
void ConsoleLogCollectorTool::HandleLog(std::string message, std::string stackTrace, LogType type) {
    _queue->Enqueue(MakeEntry(std::move(message), std::move(stackTrace), type));
}

void ConsoleLogCollectorTool::DrainQueue() {
    LogEntry e;
    for (int i = 0; i < kMovedPerPass && _queue->TryDequeue(e); ++i) {
        _entries.push_back(std::move(e));
        Trim();
    }
}

// Both lists lose their oldest element together, so _folded[i] still belongs to _entries[i]. The
// folded list may be shorter or empty, hence the check.
void ConsoleLogCollectorTool::Trim() {
    while (_entries.size() > static_cast<size_t>(_maxEntries)) {
        _entries.pop_front();
        if (!_folded.empty()) _folded.pop_front();
    }
}

void ConsoleLogCollectorTool::ClearEntries() {
    _entries.clear();
    _folded.clear();
}

// Called by the filter on each run, so a changed search text takes effect there without any notice
// from the text field. Folded lines do not depend on the search text and are kept when it changes
// from one text to another.
const CaseFreeSearch* ConsoleLogCollectorTool::Search() const {
    if (_searchQuery.empty()) {
        _folded.clear();  // folded lines are kept only while a search text is set
        return nullptr;
    }
    if (!_search || _search->Needle() != _searchQuery) {
        // Keeps the count of the search about to be replaced, so the total in SearchWorkDone()
        // never falls.
        if (_search) _comparisonsBefore += _search->Comparisons();
        _search.emplace(_searchQuery);
    }
    return &*_search;
}

// Folds every entry up to index that is not folded yet, leaving no gap: with two folded, index 4
// folds 2, 3 and 4. The index must be below the number of entries.
const std::string& ConsoleLogCollectorTool::FoldedText(size_t index) const {
    while (_folded.size() <= index) {
        const LogEntry& e = _entries[_folded.size()];
        // The line break keeps the end of the message and the start of the trace apart; without it
        // "ab" and "cd" would match a search for "bc".
        _folded.push_back(CaseFreeSearch::Fold(e.Message + "\n" + e.StackTrace));
        _foldedBytes += e.Message.size() + 1 + e.StackTrace.size();
    }
    return _folded[index];
}

ConsoleLogCollectorTool::SearchWork ConsoleLogCollectorTool::SearchWorkDone() const {
    return {_foldedBytes, _comparisonsBefore + (_search ? _search->Comparisons() : 0)};
}

std::vector<ConsoleLogCollectorTool::LogEntry> ConsoleLogCollectorTool::FilteredEntries() const {
    std::vector<LogEntry> out;
    const CaseFreeSearch* search = Search();
    for (size_t i = 0; i < _entries.size(); ++i) {
        const LogEntry& e = _entries[i];
        // Exceptions follow the Err switch and asserts the Log switch.
        bool levelOn = e.Type == LogType::Error || e.Type == LogType::Exception ? _showError
                       : e.Type == LogType::Warning                             ? _showWarning
                                                                                : _showLog;
        if (!levelOn) continue;
        // Comes after the level test, so a line hidden by its level is not searched.
        if (search && !search->FoundIn(FoldedText(i))) continue;
        out.push_back(e);
    }
    return out;
}

// Exports exactly the lines that pass the filters, with the filters themselves named at the top.
// The search text is masked too, since a tester may have typed a token into it.
std::string ConsoleLogCollectorTool::BuildExportText() const {
    auto flag = [](bool b) { return b ? "True" : "False"; };
    std::string text = "[Unity Console Export] GeneratedAt=" + FormatDateTime(LocalNow()) + "\n";
    text += "Filter: search=\"" + Platform::MaskTokens(_searchQuery) + "\", Log=" + flag(_showLog) +
            ", Warn=" + flag(_showWarning) + ", Err=" + flag(_showError) + "\n";
    text += "\n";
    // Lines leave the device: every token value is masked, as in the bridge's own log lines.
    for (auto& e : FilteredEntries()) {
        // Masking touches only the written copy; the filter has already compared the unmasked
        // text.
        text += LineText(e) + Platform::MaskTokens(e.Message) + "\n";
        if (!e.StackTrace.empty()) text += Platform::MaskTokens(e.StackTrace) + "\n";
    }
    return text;
}

void ConsoleLogCollectorTool::OnGUI() {
    Matrix4x4 kept = GUI::matrix();
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    // The smaller ratio decides, so the panel suits both directions. A screen of 1179 x 2556 gives
    // 3 for both, cut to 1.4, and k becomes 2.8.
    float scale = std::clamp(std::min(w / BaseWidth, h / BaseHeight), 0.75f, 1.4f);
    float k = 2 * scale;
    GUI::SetMatrix(Matrix4x4::Scale({k, k, 1}));
    // A panel drawn earlier (the side-loader's while it downloads) may have switched input off.
    if (!_isUploading) GUI::SetEnabled(true);
    Rect safe = Screen::safeArea();
    // The matrix multiplies all that is drawn by k, so the safe area in pixels is divided by k to
    // end up where it was.
    Rect panel{safe.x / k, safe.y / k, safe.width / k, safe.height / k};

    GUI::FillRect(panel, kPanelFill);
    GUILayout::BeginArea(panel);

    GUILayout::Space(6);
    GUILayout::Label("移动端控制台（可过滤/导出）", {GUILayout::ExpandWidth(true)});
    GUILayout::Space(4);

    GUILayout::BeginHorizontal();
    GUILayout::Label("最多", {GUILayout::Width(50)});
    // The field is filled from _maxEntries on each pass, so text that is no number is not kept.
    std::string typed = GUILayout::TextField(std::to_string(_maxEntries), {GUILayout::Width(90)});
    if (auto v = ParseInt(typed); v && *v >= 1) {
        // 50 becomes 100 and 30000 becomes 20000, while 0 and negative numbers are ignored. A
        // lower limit drops the oldest lines at once.
        _maxEntries = std::clamp(*v, 100, 20000);
        Trim();
    }
    GUILayout::FlexibleSpace();
    if (GUILayout::Button("清空", {GUILayout::Width(120), GUILayout::Height(32)})) {
        ClearEntries();
        // Lines still waiting in the queue would otherwise appear in the list just cleared.
        _queue->Clear();
        _statusText.clear();
    }
    GUILayout::EndHorizontal();

    GUILayout::Space(6);
    GUILayout::Label("搜索关键词（支持大小写无关包含匹配）");
    _searchQuery = GUILayout::TextField(_searchQuery, {GUILayout::Width(std::max(panel.width - 20, 200.f))});

    GUILayout::Space(6);
    GUILayout::BeginHorizontal();
    _showLog = GUILayout::Toggle(_showLog, "Log", {GUILayout::Width(70)});
    _showWarning = GUILayout::Toggle(_showWarning, "Warn", {GUILayout::Width(85)});
    _showError = GUILayout::Toggle(_showError, "Err", {GUILayout::Width(70)});
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();

    GUILayout::Space(6);
    DrawExport();

    if (!_statusText.empty()) GUILayout::Label(_statusText);

    GUILayout::Space(4);
    _scrollPos = GUILayout::BeginScrollView(
        _scrollPos, {GUILayout::Width(panel.width - 10), GUILayout::Height(std::max(panel.height - 155, 120.f))});
    // Moves waiting lines just before the list is drawn, so they show up in this same pass.
    DrainQueue();
    float lineWidth = std::max(panel.width - 10, 10.f);
    for (auto& e : FilteredEntries()) {
        GUI::SetContentColor(ColorOf(e.Type));
        GUILayout::Label(LineText(e) + e.Message, {GUILayout::Width(lineWidth)});
    }
    // Otherwise whatever is drawn next would take the colour of the last line.
    GUI::SetContentColor(Color::white());
    GUILayout::EndScrollView();

    GUILayout::EndArea();
    // Puts back the matrix found at the start, so that the scale does not reach panels drawn
    // later.
    GUI::SetMatrix(kept);
}

void ConsoleLogCollectorTool::DrawExport() {
    GUILayout::Label("导出并上传到 Python 服务");
    GUILayout::BeginHorizontal();
    GUILayout::Label("IP", {GUILayout::Width(25)});
    _ipInput = GUILayout::TextField(_ipInput, {GUILayout::ExpandWidth(true)});
    GUILayout::EndHorizontal();
    bool pressed = GUILayout::Button(_isUploading ? "上传中..." : "导出上传", {GUILayout::Width(150), GUILayout::Height(35)});
    // The button stays visible during an upload, but a press then does nothing, so one upload runs
    // at a time.
    if (pressed && !_isUploading) Export();
}

// Writes the file completely before any upload begins; a failed write ends here with its reason in
// the status line.
void ConsoleLogCollectorTool::Export() {
    if (_ipInput.empty() || !LooksLikeIPv4(_ipInput)) {
        _statusText = "IP 格式错误（期望: 数字.数字.数字.数字）";
        return;
    }
    std::string text = BuildExportText();
    fs::path dir = fs::path(Application::persistentDataPath()) / "console_logs";
    std::error_code ignored;
    // An error here needs no handling of its own: without the directory fopen fails and reports
    // it.
    fs::create_directories(dir, ignored);
    fs::path file = dir / ("unity_console_" + FormatStamp(LocalNow()) + ".log");
    FILE* f = std::fopen(file.c_str(), "wb");
    bool written = false;
    std::string error;
    if (f) {
        // The UTF-8 byte order mark, which lets text editors recognise the encoding.
        static constexpr char kBom[] = "\xEF\xBB\xBF";
        written = std::fwrite(kBom, 1, 3, f) == 3 && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // The error text is taken before fclose, which may change errno.
        if (!written) error = ErrnoText();
        // Buffered bytes may reach the disk only on closing, so a full disk can first show up
        // here. An earlier write error is kept.
        if (std::fclose(f) != 0 && written) {
            written = false;
            error = ErrnoText();
        }
    } else {
        error = ErrnoText();
    }
    if (!written) {
        _statusText = "写入本地 log 失败: " + error + " (" + file.string() + ")";
        return;
    }
    _statusText = "开始上传...";
    // Set before the routine starts: if the routine ended at once, setting it afterwards would
    // leave the tool uploading for good.
    _isUploading = true;
    StartCoroutine(Upload(file.string(), _ipInput));
}

// The parameters are taken by value, so the coroutine owns its copies and the tester may edit the
// address field while it runs.
Routine ConsoleLogCollectorTool::Upload(std::string filePath, std::string address) {
    // Every end of the routine, also its stop by deactivation, ends the upload state.
    struct UploadingScope {
        bool& flag;
        ~UploadingScope() { flag = false; }
    } scope{_isUploading};

    if (filePath.empty() || address.empty()) {
        _statusText = "上传参数为空";
        co_return;
    }
    std::error_code ec;
    // With an error code given the check does not throw; a failure counts as a missing file.
    if (!fs::is_regular_file(filePath, ec)) {
        _statusText = "本地 log 文件不存在";
        co_return;
    }
    std::string bytes;
    if (Platform::ReadWholeFile(filePath, bytes) != Platform::FileReadStatus::Ok) {
        _statusText = "读取 log 文件失败: " + ErrnoText();
        co_return;
    }

    using namespace Platform::Http;
    MultipartBody body;
    body.Parts.push_back({"file", fs::path(filePath).filename().string(), "text/plain", std::move(bytes)});
    auto spec = HttpRequestMessage::Post(
        "http://" + address + ":" + std::to_string(UploadPort()) + "/upload_logs", std::move(body));
    spec.TimeoutMs = 30000;
    spec.Headers.push_back({"User-Agent", "Unity-iOS-App"});
    // Held in the coroutine across frames, because the result read below is a reference obtained
    // from it.
    auto request = TestToolHttp::Client()->Send(std::move(spec));
    // Polled through a plain loop: g++ 12 destroys the captures of a temporary lambda inside a
    // co_await expression twice.
    while (!request->IsDone()) co_await NextFrame();

    const HttpResult& result = request->Result();
    if (result.Succeeded()) {
        _statusText = "上传成功: " + result.Body;
    } else {
        _statusText = "上传失败: " + std::string(ToString(result.Outcome)) + " / " + result.Error;
    }
}

}  // namespace TestTools::Runtime
