#pragma once
// The snapshot saves the pages start and do not await.
#include <string>

namespace Quovina::App::Study {

class StudyManager;

// Starts manager.SaveGameState(); when the save fails, failureLine is logged (from a pool
// thread) and nothing else happens.
void SaveGameStateInBackground(StudyManager& manager, std::string failureLine);

}  // namespace Quovina::App::Study
