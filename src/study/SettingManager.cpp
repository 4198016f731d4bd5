/*
 * Keeps a study run's settings and applies changes to them. Construction filters the game's modes,
 * picks the current one, takes over the host's map, then creates the shared items and hands them
 * to one builder per distinct mode. Most queries go through the current mode's builder to the
 * first item of the wanted class and read its pending value. A mode change or save writes pending
 * values into a copied map, commits it and, once accepted, replans and moves the run on. Both
 * queue on _lastOperation, so their commits don't interleave.
 */
#include "study/SettingManager.h"

#include "platform/base/Exception.h"
#include "platform/json/EnumNames.h"
#include "study/Context.h"
#include "study/Helper.h"
#include "study/HostServices.h"
#include "study/LoadingState.h"
#include "study/QuestionUtility.h"
#include "study/QuizState.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

using UBridge::GameType;

namespace {

std::vector<int32_t> DefaultReviews() {
    return {static_cast<int32_t>(ReviewType::Mean), static_cast<int32_t>(ReviewType::Spell)};
}

template <class TValue>
TValue ValueAs(const ISettingItem& item, TValue fallback) {
    // Held in a local because get_if returns a pointer into it. The type must match exactly: an
    // item holding int32_t asked for bool gives the fallback, without conversion or throw.
    SettingValue value = item.Value();
    if (const TValue* typed = std::get_if<TValue>(&value)) return *typed;
    return fallback;
}

// A round index the context can stand on after a plan got shorter.
void ClampRound(Context& context) {
    // With one round left and CurrentRound 1, the result is 0. An empty plan would give -1;
    // SaveSettings throws on one before it gets here.
    int32_t rounds = static_cast<int32_t>(context.Questions.size());
    if (context.CurrentRound >= rounds) context.CurrentRound = rounds - 1;
}

}  // namespace

namespace {
std::optional<std::string> CardSpellGroupOf(const StudyManager& manager) {
    std::string group;
    if (manager.CheckInCardSpellGroup(group)) return group;
    return std::nullopt;
}
}  // namespace

SettingManager::SettingManager(StudyManager& manager, SettingsMap settings)
    : SettingManager(manager, manager.RequireGameInfo(), CardSpellGroupOf(manager), std::move(settings)) {}

SettingManager::SettingManager(StudyManager& manager, const UBridge::WordGameModel& game,
                               std::optional<std::string> cardSpellGroup, SettingsMap settings)
    : _manager(manager) {
    if (!game.ModeList) throw Platform::ArgumentNullException("The current game has no mode list");
    for (int32_t mode : *game.ModeList) {
        // The game's order is kept because the first supported mode is the fallback below. {4, 13,
        // 1} leaves Deep alone.
        if (IsDefinedModeType(mode)) _supportedModes.push_back(static_cast<ModeType>(mode));
    }

    // Picture stands in for a game without modes. It has no builder then, so item lookups for it
    // throw.
    _currentMode = _supportedModes.empty() ? ModeType::Picture : _supportedModes.front();
    if (auto stored = settings.find("mode"); stored != settings.end()) {
        // A text that can't be parsed, or a mode that isn't supported, leaves the fallback in
        // place. With modes {1, 3}, "3" selects Rhythm and "2" stays on Deep.
        if (auto number = SettingText::ParseInt(stored->second)) {
            for (ModeType mode : _supportedModes) {
                if (static_cast<int32_t>(mode) == *number) _currentMode = mode;
            }
        }
    }
    // Moved only after "mode" was read from the parameter, and before the items below, which are
    // constructed from _settings.
    _settings = std::move(settings);

    const std::string global;  // shared items have no prefix
    const ModeType unknown = ModeType::Unknown;
    AddGlobal(std::make_shared<VibrationSettingItem>(_settings, true, global, true, unknown));
    AddGlobal(std::make_shared<SoundSettingItem>(_settings, true, global, true, unknown));
    AddGlobal(std::make_shared<ImageSettingItem>(_settings, true, global, true, unknown));
    AddGlobal(std::make_shared<OptionSettingItem>(_settings, static_cast<int32_t>(OptionType::Similar), global, true,
                                                  unknown));
    AddGlobal(std::make_shared<AccentSettingItem>(_settings, static_cast<int32_t>(AccentType::American), global, true,
                                                  unknown));
    AddGlobal(std::make_shared<ReviewSettingItem>(_settings, DefaultReviews(), global, true, unknown));
    AddGlobal(std::make_shared<ConvenientToListenSettingItem>(_settings, true, global, true, unknown));
    AddGlobal(std::make_shared<LearningSpellSettingItem>(_settings, true, global, true, unknown));
    if (cardSpellGroup) {
        const std::string& group = *cardSpellGroup;
        AddGlobal(std::make_shared<SpellAfterShownSettingItem>(_settings, true, global, true, unknown));
        AddGlobal(std::make_shared<SpellCharacterSoundSettingItem>(_settings, true, global, true, unknown));
        // Group "2" starts with correction method 1, the other groups with 0.
        AddGlobal(std::make_shared<SpellCorrectionMethodSettingItem>(_settings, group == "2" ? 1 : 0, global, true,
                                                                     unknown));
        AddGlobal(std::make_shared<SpellExplainAfterIncorrectSettingItem>(_settings, true, global, true, unknown));
    }
    AddGlobal(std::make_shared<StreakChallengeSettingItem>(_settings, true, global, true, unknown));
    AddGlobal(std::make_shared<ShowPetSettingItem>(_settings, true, global, true, unknown));

    for (ModeType mode : _supportedModes) {
        if (_builderMap.contains(mode)) continue;  // a repeated mode shares its builder
        // Comes after the shared items because the builder receives _globalItems here.
        _builderMap.emplace(mode, CreateSettingBuilder(mode, _settings, manager, _globalItems));
    }

    std::string names;
    for (ModeType mode : _supportedModes) {
        if (!names.empty()) names += ',';
        names += Platform::Json::EnumToString(mode);
    }
    Helper::Log("SettingManager is created: currentMode is: " + Platform::Json::EnumToString(_currentMode) +
                ", supportedModes: " + names);
}

void SettingManager::AddGlobal(std::shared_ptr<ISettingItem> item) {
    SettingItemType type = item->ItemType();
    _globalItems.insert_or_assign(type, std::move(item));
}

SettingItemList SettingManager::GetQuizSettingItems(ModeType mode) const {
    auto it = _builderMap.find(mode);
    if (it == _builderMap.end()) {
        throw Platform::KeyNotFoundException("The given key '" + Platform::Json::EnumToString(mode) +
                                             "' was not present in the dictionary.");
    }
    return it->second->BuildQuizSettingItems();
}

SettingItemList SettingManager::GetOtherSettingItems(ModeType mode) const {
    auto it = _builderMap.find(mode);
    if (it == _builderMap.end()) {
        throw Platform::KeyNotFoundException("The given key '" + Platform::Json::EnumToString(mode) +
                                             "' was not present in the dictionary.");
    }
    return it->second->BuildOtherSettingItems();
}

SettingItemList SettingManager::GetAllModeItems(ModeType mode) const {
    // Quiz items come first. The order counts: FindCurrent and TryGetSettingData take the first
    // match, and UpdateSettings runs in this order on the map to be committed.
    SettingItemList items = GetQuizSettingItems(mode);
    SettingItemList others = GetOtherSettingItems(mode);
    items.insert(items.end(), others.begin(), others.end());
    return items;
}

Platform::Task<void> SettingManager::ChangeMode(ModeType newMode) {
    // Held for the whole operation: a new Prepare or Cleanup may drop either meanwhile.
    std::shared_ptr<SettingManager> self = shared_from_this();
    std::shared_ptr<StudyManager> manager = _manager.shared_from_this();
    // The shortcut holds only while no operation is pending. If a change from Deep to Picture is
    // under way, a call for Deep has to queue, since the mode may be different by its turn.
    if (newMode == _currentMode && _lastOperation.IsCompleted()) co_return;
    // Fetched before taking a turn, so an unoffered mode fails without joining the queue, logging
    // an error or reaching the host.
    SettingItemList items = GetAllModeItems(newMode);
    OperationTurn turn(*this);
    co_await turn.previous;
    // An operation before this one may have switched to the mode already.
    if (newMode == _currentMode) co_return;
    // Written into a copy: a refused commit must not leave a mode the run never used in the map.
    SettingsMap settings = _settings;
    for (const auto& item : items) item->UpdateSettings(settings);
    settings["mode"] = std::to_string(static_cast<int32_t>(newMode));

    std::exception_ptr failure;
    try {
        Platform::Task<void> commit = HostServices::WordGame()->SetGameSettings(settings);
        co_await commit;
        // The host accepted the map. A failure from here on, such as in ReloadResource, doesn't
        // bring the old map back.
        _settings = std::move(settings);
        // Set before GetQuestions, which plans for this manager's current mode.
        _currentMode = newMode;
        for (const auto& item : items) item->Save();
        manager->ChangeState(std::make_shared<LoadingState>());
        manager->RequireContext().Questions = QuestionUtility::GetQuestions(*manager, *this);
        Platform::Task<void> reload = manager->ReloadResource(newMode);
        co_await reload;
        manager->ChangeState(std::make_shared<QuizState>(*manager, false));
        Platform::Task<void> save = manager->SaveGameState();
        co_await save;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Helper::Log("Error occurred in SettingManager.ChangeMode(): " + Platform::MessageOf(failure));
    // Lets the next operation go before the rethrow; the destructor's later Release finds the
    // result set and changes nothing.
    turn.Release();
    if (failure) std::rethrow_exception(failure);
}

Platform::Task<void> SettingManager::SaveSettings() {
    std::shared_ptr<SettingManager> self = shared_from_this();
    std::shared_ptr<StudyManager> manager = _manager.shared_from_this();
    Helper::Log("Begin to call SaveSettings()");
    // The items the panel showed when saving, also when a mode change runs before this save.
    SettingItemList items = GetAllModeItems(_currentMode);
    OperationTurn turn(*this);
    co_await turn.previous;
    SettingsMap settings = _settings;
    for (const auto& item : items) item->UpdateSettings(settings);

    std::exception_ptr failure;
    try {
        Platform::Task<void> commit = HostServices::WordGame()->SetGameSettings(settings);
        co_await commit;
        _settings = std::move(settings);

        // Planned into a local because GetQuestions can throw, for instance on a review value
        // outside the enumeration in Cake mode, and the context must then keep its old plan. The
        // manager's queries already give the pending values here.
        std::vector<UBridge::QuestionType> plan = QuestionUtility::GetQuestions(*manager, *this);
        // An empty plan leaves no round to stand on; keep the run on its old plan and fail.
        if (plan.empty()) throw Platform::Exception("Question list is empty");
        manager->RequireContext();
        // Held: a new run may replace the manager's context while this save awaits.
        std::shared_ptr<Context> context = manager->Context;
        context->Questions = std::move(plan);

        // Asked before Save: the rules compare the stored values with the pending ones.
        bool finish = ShouldFinishStudy(items);
        bool flush = ShouldFlushPage(items);
        for (const auto& item : items) item->Save();

        // Finish is tested before flush, so it wins when items ask for both.
        if (finish) {
            Helper::Log("Study will finish now because of some setting condition");
            if (manager->RequireGameInfo().GameType == GameType::NewLearnSpelling) {
                Platform::Task<void> ban = manager->BanAllWordsToSpell();
                co_await ban;
            }
            // Not awaited, so the save ends without waiting for the finish. CurrentRound isn't
            // clamped on this path.
            FinishStudy(*manager);
        } else if (flush) {
            Helper::Log("Study will fresh current quiz because of some setting items");
            // Clamped before the quiz state is built and the snapshot taken, so both find a round
            // inside the new plan.
            ClampRound(*context);
            manager->ChangeState(std::make_shared<QuizState>(*manager, false));
            Platform::Task<void> save = manager->SaveGameState();
            co_await save;
        } else {
            Helper::Log("Setting changed will not affect study flow");
            // Listeners and the snapshot must see a valid round: a review run on round 1 cut to
            // spelling alone has one round left, so it goes to 0.
            ClampRound(*context);
            manager->SettingsChanged.Raise();
            Platform::Task<void> save = manager->SaveGameState();
            co_await save;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) Helper::Log("Error occurred in SettingManager.SaveSettings(): " + Platform::MessageOf(failure));
    turn.Release();
    if (failure) std::rethrow_exception(failure);
}

// Joins the queue by swapping its tail: previous takes the old _lastOperation, and the tail
// becomes this turn's own task. For A then B, A waits on a completed task, B waits on A's, and a
// third would wait on B's.
SettingManager::OperationTurn::OperationTurn(SettingManager& owner)
    : previous(std::exchange(owner._lastOperation, _done.GetTask())) {}

void SettingManager::CancelAllSettingItems() {
    for (ModeType mode : _supportedModes) {
        // Covers every supported mode, since an edit left in a mode not in use would be committed
        // by a later ChangeMode to it.
        for (const auto& item : GetAllModeItems(mode)) item->Reset();
    }
}

bool SettingManager::ShouldFlushPage(const SettingItemList& items) const {
    for (const auto& item : items) {
        if (item->ShouldFlushPage(_manager)) return true;
    }
    return false;
}

bool SettingManager::ShouldFinishStudy(const SettingItemList& items) const {
    for (const auto& item : items) {
        if (item->ShouldFinishStudy(_manager)) return true;
    }
    return false;
}

void SettingManager::FinishStudy(StudyManager& manager) {
    manager.OnStudyFinished().ContinueWith([](const Platform::Task<void>& finished) {
        if (finished.IsFaulted()) Helper::Log("Save game state failed");
    });
}

// Matches by class, not by ItemType, so an item derived from TItem is found too. Throws
// KeyNotFoundException when the current mode has no builder.
template <class TItem>
std::shared_ptr<ISettingItem> SettingManager::FindCurrent() const {
    for (const auto& item : GetAllModeItems(_currentMode)) {
        if (dynamic_cast<const TItem*>(item.get())) return item;
    }
    return nullptr;
}

template <class TItem, class TValue>
TValue SettingManager::CurrentValue(TValue fallback) const {
    auto item = FindCurrent<TItem>();
    return item ? ValueAs<TValue>(*item, fallback) : fallback;
}

bool SettingManager::IsCurrentConvenientToListen() const {
    return CurrentValue<ConvenientToListenSettingItem>(false);
}

bool SettingManager::IsCurrentRhythmUsePrevVersion() const {
    if (_currentMode != ModeType::Rhythm) return false;
    return CurrentValue<RhythmUsePrevVersionSettingItem>(false);
}

bool SettingManager::IsCurrentConvenientToSpeak() const { return CurrentValue<ConvenientToSpeakSettingItem>(false); }

int32_t SettingManager::GetCakeSpellType() const {
    // The cast also fixes TValue as int32_t, the type looked up in the item's value; passing the
    // enum itself would select a different TValue.
    return CurrentValue<CakeSpellTypeSettingItem>(static_cast<int32_t>(CakeSpellType::Syllable));
}

std::vector<int32_t> SettingManager::GetReviews() const {
    return CurrentValue<ReviewSettingItem>(std::vector<int32_t>{});
}

bool SettingManager::IsCurrentSpellEnabled() const { return CurrentValue<LearningSpellSettingItem>(false); }

bool SettingManager::GetImageValue() const { return CurrentValue<ImageSettingItem>(true); }

int32_t SettingManager::GetOptionValue() const {
    return CurrentValue<OptionSettingItem>(static_cast<int32_t>(OptionType::Similar));
}

bool SettingManager::IsStreakChallengeActive() const { return CurrentValue<StreakChallengeSettingItem>(false); }

bool SettingManager::IsLiteGame() const {
    // Read from the map and not from an item, so it answers even for a game without modes. The
    // comparison is exact, so "Lite" doesn't count.
    auto it = _settings.find("game_style");
    return it != _settings.end() && it->second == "lite";
}

}  // namespace Quovina::App::Study
