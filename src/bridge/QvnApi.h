#pragma once
// The single entry point to the host: QvnApi::Instance() is the process-wide IQvnApi, whose Init
// builds the bridge chain and whose accessors hand out the service clients (created lazily, once).
// The word-game service is the offline mock when the mock switch is on at its first access.
//
// Before Init the service accessors, SetLogLevel, Log and Report throw InvalidOperationException
// ("QvnApi.Init has not been called"); nothing is half-built.
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

#include "bridge/IWordGame.h"
#include "bridge/Services.h"
#include "bridge/Version.h"

namespace Quovina::App::UBridge {

class IClient;

// Host events for the game's modules; nothing in the system raises them.
class INativeEvent {
public:
    virtual ~INativeEvent() = default;
    virtual const std::string& EventName() const = 0;
};
template <class T>
class INativeEventOf : public INativeEvent {
public:
    virtual const T& Data() const = 0;
};
class ApiEvent {
public:
    class SwitchSceneEvent : public INativeEventOf<LaunchParam> {
    public:
        const std::string& EventName() const override { return _eventName; }
        const LaunchParam& Data() const override { return _data; }
        void SetData(LaunchParam data) { _data = std::move(data); }

    private:
        std::string _eventName = "Scene.switch";
        LaunchParam _data;
    };
};

class INativeEventSubscriber {
public:
    virtual ~INativeEventSubscriber() = default;
    virtual int32_t Subscribe(std::function<void(const INativeEvent&)> handler) = 0;
    virtual bool Unsubscribe(int32_t subscriptionId) = 0;
    virtual void UnsubscribeAll() = 0;
};

class NativeEventSubscriberImpl : public INativeEventSubscriber {
public:
    int32_t Subscribe(std::function<void(const INativeEvent&)>) override { return 0; }
    bool Unsubscribe(int32_t) override { return false; }
    void UnsubscribeAll() override {}
};

class IQvnApi {
public:
    virtual ~IQvnApi() = default;
    virtual void Init() = 0;
    virtual void SetMockEnable(bool enable) = 0;
    virtual void SetLogLevel(LogLevel logLevel) = 0;
    virtual std::shared_ptr<IAuth> Auth() = 0;
    virtual std::shared_ptr<IAppController> AppController() = 0;
    virtual std::shared_ptr<INativeEventSubscriber> NativeEventSubscriber() = 0;
    virtual std::shared_ptr<IWordGame> WordGame() = 0;
    virtual std::shared_ptr<ISettings> Settings() = 0;
    virtual std::shared_ptr<ISentenceGame> SentenceGame() = 0;
    virtual std::shared_ptr<ILog> Log() = 0;
    virtual std::shared_ptr<IReport> Report() = 0;
};

class QvnApi {
public:
    static IQvnApi& Instance();
    static constexpr std::string_view Version = kVersion;
};

// Creates the offline word-game mock; the mock's library installs it so the facade needs no link
// to it. Unset means the switch has nothing to hand out (the bridge client is used and a warning
// logged).
using WordGameMockFactory = std::function<std::shared_ptr<IWordGame>()>;
void SetWordGameMockFactory(WordGameMockFactory factory);

namespace Utils {
// The signed 32-bit decimal integer str holds (blanks around it and a sign allowed), or
// defaultValue.
int32_t ParseOrDefault(const std::optional<std::string>& str, int32_t defaultValue);
}  // namespace Utils

}  // namespace Quovina::App::UBridge
