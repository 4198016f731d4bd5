#pragma once
// The saved-run snapshot sent to the host after each step that changes the run and read back
// when the run is resumed. Keys are the field names in declaration order.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/json/Json.h"
#include "study/Context.h"

namespace Quovina::App::Study {

struct GameState {
    std::optional<std::string> Version;
    int32_t Mode = 0;  // ModeType
    std::optional<std::string> GameId;
    int32_t CurrentState = 0;  // 0 loading, 1 quiz, 2 word page, 3 selection
    std::shared_ptr<Study::Context> Context;
    int32_t TopicId = 0;     // the word page's word in state 2
    bool IsRemoved = false;  // the word page's removed mark in state 2

    static constexpr auto JsonFields() {
        using namespace Platform::Json;
        return std::make_tuple(Field("Version", &GameState::Version), Field("Mode", &GameState::Mode),
                               Field("GameId", &GameState::GameId), Field("CurrentState", &GameState::CurrentState),
                               Field("Context", &GameState::Context), Field("TopicId", &GameState::TopicId),
                               Field("IsRemoved", &GameState::IsRemoved));
    }
};

// Writes each snapshot into one buffer sized from the one before: a run's snapshot changes
// little between saves, and a buffer grown by doubling copies and faults in up to twice the text.
class SnapshotWriter {
public:
    std::string Write(const GameState& state) {
        Platform::Json::Writer w;
        if (const size_t last = _lastBytes.load(std::memory_order_relaxed)) w.Reserve(last + last / 16 + 256);
        Platform::Json::WriteValue(w, state);
        std::string text = w.Take();
        _lastBytes.store(text.size(), std::memory_order_relaxed);
        return text;
    }

private:
    std::atomic<size_t> _lastBytes{0};
};

}  // namespace Quovina::App::Study
