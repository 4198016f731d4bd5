/*
 * Declares the facade's implementation and the Lazy holder it uses to put off creating services.
 * One Chain bundles all that an Init builds, and it is replaced as a whole, so callers never see
 * parts of two Inits mixed in one chain.
 */
#pragma once
#include <memory>
#include <mutex>

#include "bridge/BridgeClient.h"
#include "bridge/QvnApi.h"
#include "bridge/ServiceImpls.h"

namespace Quovina::App::UBridge {

// Creates its value once, on first access, also when first accessed from several threads.
template <class T>
class Lazy {
public:
    explicit Lazy(std::function<std::shared_ptr<T>()> factory) : _factory(std::move(factory)) {}
    std::shared_ptr<T> Value() {
        // If the factory throws, the flag stays unset and the next call tries again; a null
        // result, however, is kept. The factory must not call Value on its own Lazy, as call_once
        // would wait for itself.
        std::call_once(_once, [this] { _value = _factory(); });
        return _value;
    }
    bool IsValueCreated() const { return static_cast<bool>(_value); }

private:
    std::once_flag _once;
    std::function<std::shared_ptr<T>()> _factory;
    std::shared_ptr<T> _value;
};

class QvnApiImpl : public IQvnApi {
public:
    static QvnApiImpl& Instance();

    void Init() override;
    void SetMockEnable(bool enable) override { _isMockEnable = enable; }
    void SetLogLevel(LogLevel logLevel) override;
    std::shared_ptr<IAuth> Auth() override;
    std::shared_ptr<IAppController> AppController() override;
    std::shared_ptr<INativeEventSubscriber> NativeEventSubscriber() override;
    std::shared_ptr<IWordGame> WordGame() override;
    std::shared_ptr<ISettings> Settings() override;
    std::shared_ptr<ISentenceGame> SentenceGame() override;
    std::shared_ptr<ILog> Log() override;
    std::shared_ptr<IReport> Report() override;

    bool IsMockEnabled() const { return _isMockEnable; }
    // The bridge client of the last Init (tests).
    std::shared_ptr<BridgeClient> Client() const;
    // Back to the state before the first Init (tests).
    void ResetForTesting();

private:
    // Log and report are built by Init itself, the other services on first access. The chain is
    // shared as const, yet Value can still be called, because a const shared_ptr does not make its
    // target const.
    struct Chain {
        std::shared_ptr<BridgeClient> client;
        std::shared_ptr<Lazy<IAppController>> appController;
        std::shared_ptr<Lazy<INativeEventSubscriber>> nativeEventSubscriber;
        std::shared_ptr<Lazy<IAuth>> auth;
        std::shared_ptr<Lazy<IWordGame>> wordGame;
        std::shared_ptr<Lazy<ISentenceGame>> sentenceGame;
        std::shared_ptr<Lazy<ISettings>> settings;
        std::shared_ptr<LogImpl> log;
        std::shared_ptr<ReportImpl> report;
    };
    std::shared_ptr<const Chain> Current() const;

    // Guards the _chain pointer only; services are created and called outside it.
    mutable std::mutex _mutex;
    std::shared_ptr<const Chain> _chain;
    // Atomic since it is read without the mutex. Init leaves it alone, so the switch may be set
    // before Init.
    std::atomic<bool> _isMockEnable{false};
};

}  // namespace Quovina::App::UBridge
