#include "platform/base/Console.h"

#include <cstdio>
#include <map>

#include "platform/base/Exception.h"
#include "platform/base/TokenMask.h"

namespace Platform {
namespace {

class StdioSink : public IConsoleSink {
public:
    void Write(const ConsoleEntry& e) override {
        std::lock_guard lock(_mutex);
        FILE* out = e.Level == LogLevel::Log ? stdout : stderr;
        std::fputs(e.Text.c_str(), out);
        std::fputc('\n', out);
        if (!e.StackTrace.empty()) {
            std::fputs(e.StackTrace.c_str(), out);
            std::fputc('\n', out);
        }
        std::fflush(out);
    }

private:
    std::mutex _mutex;
};

struct State {
    std::mutex mutex;
    std::shared_ptr<IConsoleSink> sink = std::make_shared<StdioSink>();
    std::shared_ptr<IConsoleSink> defaultSink = sink;
    std::map<int, std::shared_ptr<Console::Callback>> callbacks;
    int nextId = 1;
};

State& GetState() {
    static State* s = new State();  // never destroyed: logging may happen during static teardown
    return *s;
}

}  // namespace

void Console::Log(std::string_view text) { Write({LogLevel::Log, std::string(text), {}}); }
void Console::LogWarning(std::string_view text) { Write({LogLevel::Warning, std::string(text), {}}); }
void Console::LogError(std::string_view text) { Write({LogLevel::Error, std::string(text), {}}); }

void Console::LogException(const std::exception_ptr& e) {
    ConsoleEntry entry{LogLevel::Exception, {}, {}};
    const auto* x = As<Exception>(e);
    entry.Text = std::string(x ? x->TypeName() : "System.Exception") + ": " + MessageOf(e);
    std::exception_ptr inner = x ? x->InnerException() : nullptr;
    while (inner) {
        const auto* i = As<Exception>(inner);
        entry.StackTrace += " ---> " + std::string(i ? i->TypeName() : "System.Exception") + ": " +
                            MessageOf(inner) + "\n";
        inner = i ? i->InnerException() : nullptr;
    }
    Write(std::move(entry));
}

void Console::Write(ConsoleEntry entry) {
    // No line carries an access token, whoever wrote it; lines that cannot hold one cost a scan.
    if (MayHoldToken(entry.Text)) entry.Text = MaskTokens(entry.Text);
    if (MayHoldToken(entry.StackTrace)) entry.StackTrace = MaskTokens(entry.StackTrace);
    auto& s = GetState();
    std::shared_ptr<IConsoleSink> sink;
    std::vector<std::shared_ptr<Callback>> callbacks;
    {
        std::lock_guard lock(s.mutex);
        sink = s.sink;
        for (auto& [id, cb] : s.callbacks) callbacks.push_back(cb);
    }
    if (sink) sink->Write(entry);
    for (auto& cb : callbacks) (*cb)(entry);
}

std::shared_ptr<IConsoleSink> Console::SetSink(std::shared_ptr<IConsoleSink> sink) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    auto previous = s.sink;
    s.sink = sink ? std::move(sink) : s.defaultSink;
    return previous;
}

int Console::AddLogCallback(Callback cb) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.callbacks[id] = std::make_shared<Callback>(std::move(cb));
    return id;
}

void Console::RemoveLogCallback(int id) {
    auto& s = GetState();
    std::lock_guard lock(s.mutex);
    s.callbacks.erase(id);
}

class CapturingConsole::Sink : public IConsoleSink {
public:
    void Write(const ConsoleEntry& entry) override {
        std::shared_ptr<IConsoleSink> echo;
        {
            std::lock_guard lock(mutex);
            entries.push_back(entry);
            echo = this->echo;
        }
        if (echo) echo->Write(entry);
    }
    mutable std::mutex mutex;
    std::vector<ConsoleEntry> entries;
    std::shared_ptr<IConsoleSink> echo;
};

CapturingConsole::CapturingConsole(bool echo) : _sink(std::make_shared<Sink>()) {
    _previous = Console::SetSink(_sink);
    if (echo) _sink->echo = _previous;
}

CapturingConsole::~CapturingConsole() { Console::SetSink(_previous); }

std::vector<ConsoleEntry> CapturingConsole::Entries() const {
    std::lock_guard lock(_sink->mutex);
    return _sink->entries;
}

std::vector<std::string> CapturingConsole::Lines() const {
    std::vector<std::string> out;
    for (auto& e : Entries()) out.push_back(e.Text);
    return out;
}

std::vector<std::string> CapturingConsole::Lines(LogLevel level) const {
    std::vector<std::string> out;
    for (auto& e : Entries())
        if (e.Level == level) out.push_back(e.Text);
    return out;
}

bool CapturingConsole::Contains(std::string_view needle) const {
    for (auto& e : Entries())
        if (e.Text.find(needle) != std::string::npos || e.StackTrace.find(needle) != std::string::npos)
            return true;
    return false;
}

void CapturingConsole::Clear() {
    std::lock_guard lock(_sink->mutex);
    _sink->entries.clear();
}

}  // namespace Platform
