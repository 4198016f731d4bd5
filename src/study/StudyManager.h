#pragma once
// The study run's coordinator: the current game, the A/B configuration, the study context, the
// settings and the current state. One per process, created on first use and dropped by
// Cleanup. Main thread only; handlers of its events run inside the operation that raises them.
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "bridge/records/WordGameRecords.h"
#include "platform/base/Event.h"
#include "platform/tasks/Task.h"
#include "study/Context.h"
#include "study/IState.h"
#include "study/ModeType.h"

namespace Quovina::App::Study {

class SettingManager;

class StudyManager : public std::enable_shared_from_this<StudyManager> {
public:
    // Created on first use (logging the engine's version); thread-safe.
    static std::shared_ptr<StudyManager> Instance();
    // Drops the singleton; the next Instance() creates a new manager.
    static void Cleanup();
    // Set by the boot loader in standalone runs.
    static inline bool IsDebug = false;

    StudyManager(const StudyManager&) = delete;
    StudyManager& operator=(const StudyManager&) = delete;

    // The current game; absent until prepared.
    std::optional<UBridge::WordGameModel> GameInfo;
    // The run's context; null before the first start.
    std::shared_ptr<Study::Context> Context;
    std::shared_ptr<Study::SettingManager> SettingManager;
    std::map<std::string, std::string> AbTestConfig;

    Platform::Event<std::shared_ptr<IState>> StateChanged;
    // The failure and a callback that runs the failed operation again.
    Platform::Event<std::exception_ptr, std::function<Platform::Task<void>()>> ErrorOccurred;
    // The host's reply to the submit and the run's own records.
    Platform::Event<const UBridge::SubmitGameRsp&, std::shared_ptr<RecordList>> StudyFinished;
    Platform::Event<bool> GlobalLoadingStatusChanged;
    Platform::Event<> SettingsChanged;

    const std::shared_ptr<IState>& CurrentState() const { return _currentState; }
    // Makes state current, then raises StateChanged.
    void ChangeState(std::shared_ptr<IState> state);
    void UpdateContext(std::shared_ptr<Study::Context> context) { Context = std::move(context); }
    void OnLoadingStart() { GlobalLoadingStatusChanged.Raise(true); }
    void OnLoadingEnd() { GlobalLoadingStatusChanged.Raise(false); }

    // True when the A/B configuration's "card_spell_book_ids" lists the game's book and its
    // "card_spell_question" is "1" or "2"; group receives that text ("" when the book is not
    // listed). Throws FormatException for a book id that is not a number.
    bool CheckInCardSpellGroup(std::string& group) const;

    // Makes sure the host holds the run's word resources for mode.
    Platform::Task<void> ReloadResource(ModeType mode);
    // Writes the snapshot of the run to the host.
    Platform::Task<void> SaveGameState();
    // Saves, submits the run as a success, reports, may switch spelling off, raises
    // StudyFinished. Failures are handled inside: logged, ErrorOccurred, reported.
    Platform::Task<void> OnStudyFinished();
    // Switches spelling off for the game's book.
    Platform::Task<void> BanAllWordsToSpell();

    // The parts of a prepared and started run; each throws InvalidOperationException when it is
    // missing, so nothing proceeds without them.
    const UBridge::WordGameModel& RequireGameInfo() const;
    Study::Context& RequireContext() const;
    Study::SettingManager& RequireSettingManager() const;

private:
    StudyManager();

    // (state code, word page's topic id, word page's removed mark) of the snapshot.
    std::tuple<int32_t, int32_t, bool> SerializeState(const IState* state) const;
    void ReportError(const std::exception_ptr& failure);

    std::shared_ptr<IState> _currentState;
};

}  // namespace Quovina::App::Study
