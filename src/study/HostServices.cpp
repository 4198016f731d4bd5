/*
 * Hands out the word and report services, preferring an override held in the shared pointers below
 * and otherwise asking the API facade on each call.
 */
#include "study/HostServices.h"

#include <mutex>

#include "bridge/QvnApi.h"

namespace Quovina::App::Study::HostServices {

namespace {
std::mutex gMutex;
std::shared_ptr<UBridge::IWordGame> gWordGame;
std::shared_ptr<UBridge::IReport> gReport;
}  // namespace

std::shared_ptr<UBridge::IWordGame> WordGame() {
    {
        // The inner block releases the lock before the facade is called, so gMutex is never held
        // while outside code runs.
        std::lock_guard lock(gMutex);
        if (gWordGame) return gWordGame;
    }
    return UBridge::QvnApi::Instance().WordGame();
}

std::shared_ptr<UBridge::IReport> Report() {
    {
        std::lock_guard lock(gMutex);
        if (gReport) return gReport;
    }
    return UBridge::QvnApi::Instance().Report();
}

ScopedHostServices::ScopedHostServices(std::shared_ptr<UBridge::IWordGame> wordGame,
                                       std::shared_ptr<UBridge::IReport> report) {
    std::lock_guard lock(gMutex);
    _previousWordGame = gWordGame;
    _previousReport = gReport;
    if (wordGame) gWordGame = std::move(wordGame);
    if (report) gReport = std::move(report);
}

ScopedHostServices::~ScopedHostServices() {
    std::lock_guard lock(gMutex);
    // Puts back what was there at construction, possibly null, so nested scopes must end in
    // reverse order.
    gWordGame = std::move(_previousWordGame);
    gReport = std::move(_previousReport);
}

}  // namespace Quovina::App::Study::HostServices
