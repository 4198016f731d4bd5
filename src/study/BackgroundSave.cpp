/*
 * Starts a snapshot save without waiting for it and attaches a continuation that logs the caller's
 * line if the save faulted.
 */
#include "study/BackgroundSave.h"

#include "study/Helper.h"
#include "study/StudyManager.h"

namespace Quovina::App::Study {

void SaveGameStateInBackground(StudyManager& manager, std::string failureLine) {
    Platform::Task<void> save = manager.SaveGameState();
    save.ContinueWith([line = std::move(failureLine)](const Platform::Task<void>& saved) {
        if (saved.IsFaulted()) Helper::Log(line);
    });
}

}  // namespace Quovina::App::Study
