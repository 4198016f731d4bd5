#pragma once
// The study settings of one prepared run: the modes the game offers and the one in use, the
// items shared by every mode, one builder per mode, the setting queries of the planner and the
// states, and the settings panel's mode change, save and cancel.
//
// The host's map is kept whole (every key, not only the study keys) and sent back whole. A
// change is written into a copy of the map, and the copy becomes the manager's map only once the
// host accepted it, so a refused commit leaves the map, the mode and the stored values as they
// were.
//
// ChangeMode and SaveSettings run one after the other: one called while another is under way
// waits for it to end, then builds its commit on the map that one left, so overlapping
// operations keep each other's accepted writes and every commit carries the whole state. Each
// takes its items when it is called.
//
// Main thread only. ChangeMode and SaveSettings resume on the main thread after each await and
// hold this object and the study manager until they end.
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/tasks/Task.h"
#include "study/ModeType.h"
#include "study/SettingBuilders.h"
#include "study/SettingItems.h"

namespace Quovina::App::Study {

class StudyManager;

class SettingManager : public std::enable_shared_from_this<SettingManager> {
public:
    // Reads the modes of the manager's current game (only the values ModeType names; duplicates
    // stay), the current mode from "mode" when it is one of them, and creates the shared items
    // and the builders. Throws when the game has no mode list, ArgumentException "Mode is not
    // supported" for Unknown in it.
    SettingManager(StudyManager& manager, SettingsMap settings);
    // The same for a game that is not yet the manager's: its modes, and the card-spelling group
    // its A/B map gives it (absent: not in the group).
    SettingManager(StudyManager& manager, const UBridge::WordGameModel& game, std::optional<std::string> cardSpellGroup,
                   SettingsMap settings);
    SettingManager(const SettingManager&) = delete;
    SettingManager& operator=(const SettingManager&) = delete;

    const std::vector<ModeType>& SupportedModes() const { return _supportedModes; }
    ModeType CurrentMode() const { return _currentMode; }
    // The host's map as last accepted by the host (or as received).
    const SettingsMap& Settings() const { return _settings; }

    // The lists of the mode's builder; KeyNotFoundException for a mode without one.
    SettingItemList GetQuizSettingItems(ModeType mode) const;
    SettingItemList GetOtherSettingItems(ModeType mode) const;
    SettingItemList GetAllModeItems(ModeType mode) const;

    // Writes the new mode's items and "mode", commits the map to the host, then switches the
    // run over: loading page, new plan, resources for the mode, a new quiz page, a snapshot.
    Platform::Task<void> ChangeMode(ModeType newMode);
    // Writes the current mode's items, commits the map to the host, replans, and then finishes
    // the run, rebuilds the quiz page or only raises SettingsChanged, as the items say.
    Platform::Task<void> SaveSettings();
    // Drops every pending edit of every mode.
    void CancelAllSettingItems();

    bool ShouldFlushPage(const SettingItemList& items) const;
    bool ShouldFinishStudy(const SettingItemList& items) const;
    // Starts the run's finish without awaiting it; a failed finish is only logged.
    void FinishStudy(StudyManager& manager);

    // The first item of the current mode that has the kind and is a TItem.
    template <class TItem>
    bool TryGetSettingData(SettingItemType settingItemType, std::shared_ptr<TItem>& settingItem) const {
        for (const auto& item : GetAllModeItems(_currentMode)) {
            if (item->ItemType() != settingItemType) continue;
            if (auto typed = std::dynamic_pointer_cast<TItem>(item)) {
                settingItem = std::move(typed);
                return true;
            }
        }
        settingItem.reset();
        return false;
    }

    // Queries read the pending value of the current mode's first item of the class, so an edit
    // not yet saved already counts; each gives its fallback when the mode shows no such item.
    bool IsDeepMode() const { return _currentMode == ModeType::Deep; }
    bool IsCurrentConvenientToListen() const;   // false
    bool IsCurrentRhythmUsePrevVersion() const; // false unless the mode is Rhythm
    bool IsCurrentConvenientToSpeak() const;    // false
    int32_t GetCakeSpellType() const;           // Syllable
    std::vector<int32_t> GetReviews() const;    // empty
    bool IsCurrentSpellEnabled() const;         // false
    bool GetImageValue() const;                 // true
    int32_t GetOptionValue() const;             // Similar
    bool IsStreakChallengeActive() const;       // false
    bool IsLiteGame() const;

private:
    template <class TItem>
    std::shared_ptr<ISettingItem> FindCurrent() const;
    template <class TItem, class TValue>
    TValue CurrentValue(TValue fallback) const;
    void AddGlobal(std::shared_ptr<ISettingItem> item);

    // An operation's place in line: previous ends (never faulted) when the operation before it
    // has ended; Release lets the next one go, at the latest when this one's frame ends.
    class OperationTurn {
        Platform::TaskCompletionSource<void> _done;  // first: previous is built from it

    public:
        explicit OperationTurn(SettingManager& owner);
        ~OperationTurn() { Release(); }
        OperationTurn(const OperationTurn&) = delete;
        OperationTurn& operator=(const OperationTurn&) = delete;
        void Release() { _done.TrySetResult(); }

        Platform::Task<void> previous;
    };

    std::vector<ModeType> _supportedModes;
    ModeType _currentMode = ModeType::Picture;
    GlobalItemMap _globalItems;
    std::map<ModeType, std::unique_ptr<ISettingBuilder>> _builderMap;
    StudyManager& _manager;
    SettingsMap _settings;
    // Ends when the last operation taken in turn has ended.
    Platform::Task<void> _lastOperation = Platform::CompletedTask();
};

}  // namespace Quovina::App::Study
