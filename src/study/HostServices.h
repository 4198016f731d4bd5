#pragma once
// The host services the study engine talks to: the API facade's, unless a test has put its own
// in place for the life of a scope.
#include <memory>

#include "bridge/IWordGame.h"
#include "bridge/Services.h"

namespace Quovina::App::Study::HostServices {

std::shared_ptr<UBridge::IWordGame> WordGame();
std::shared_ptr<UBridge::IReport> Report();

// Replaces the services that are given (non-null) until destroyed. Not nestable across threads;
// tests install it on the main thread before the engine runs.
class ScopedHostServices {
public:
    ScopedHostServices(std::shared_ptr<UBridge::IWordGame> wordGame, std::shared_ptr<UBridge::IReport> report);
    ~ScopedHostServices();
    ScopedHostServices(const ScopedHostServices&) = delete;
    ScopedHostServices& operator=(const ScopedHostServices&) = delete;

private:
    std::shared_ptr<UBridge::IWordGame> _previousWordGame;
    std::shared_ptr<UBridge::IReport> _previousReport;
};

}  // namespace Quovina::App::Study::HostServices
