/*
 * Builds the bridge chain and serves it through the process-wide facade. Init creates the
 * protocols, the native channel, the transporter and the client, wraps most services in Lazy, and
 * publishes the whole as one Chain. The accessors fetch that chain through Current, which throws
 * while there is none. The word-game mock's factory is kept apart from the chain, under its own
 * mutex.
 */
#include "bridge/QvnApiImpl.h"

#include <cctype>
#include <charconv>

#include "bridge/NativeBridge.h"
#include "bridge/ObjectTransporter.h"
#include "bridge/ReqProtocol.h"
#include "bridge/RspMsgProtocol.h"
#include "bridge/ULog.h"
#include "bridge/WordGameImpl.h"

namespace Quovina::App::UBridge {

namespace {
std::mutex g_mockFactoryMutex;
WordGameMockFactory& MockFactory() {
    // Never deleted, so the factory stays usable during static destruction, and creating it on
    // first use makes it independent of static initialisation order.
    static auto* f = new WordGameMockFactory();
    return *f;
}
}  // namespace

void SetWordGameMockFactory(WordGameMockFactory factory) {
    std::lock_guard lock(g_mockFactoryMutex);
    MockFactory() = std::move(factory);
}

IQvnApi& QvnApi::Instance() { return QvnApiImpl::Instance(); }

QvnApiImpl& QvnApiImpl::Instance() {
    static auto* instance = new QvnApiImpl();  // lives for the process
    return *instance;
}

// Everything is built in locals and published last, so an exception on the way leaves the former
// chain in place. A further Init swaps in a new chain whose lazy services start out uncreated.
void QvnApiImpl::Init() {
    auto mapper = std::make_shared<TypeMapper>();
    auto req = std::make_shared<ReqProtocol>();
    // The reply protocol and the client get the same mapper, so both work from one set of
    // registrations.
    auto rsp = std::make_shared<RspMsgProtocol>(mapper);
    auto bridge = NativeBridge::CreateInstance();
    auto transporter = ObjectTransporter::Create(req, rsp, bridge);
    auto client = std::make_shared<BridgeClient>(mapper, transporter);

    auto chain = std::make_shared<Chain>();
    chain->client = client;
    chain->appController = std::make_shared<Lazy<IAppController>>([client] { return std::make_shared<AppControlImpl>(client); });
    chain->nativeEventSubscriber = std::make_shared<Lazy<INativeEventSubscriber>>(
        [] { return std::make_shared<NativeEventSubscriberImpl>(); });
    chain->auth = std::make_shared<Lazy<IAuth>>([client] { return std::make_shared<AuthImpl>(client); });
    // Runs at the first WordGame() call on this chain and the result is kept: switching the mock
    // on or off later has no effect until another Init. Capturing this is sound because the
    // instance lives for the process.
    chain->wordGame = std::make_shared<Lazy<IWordGame>>([this, client]() -> std::shared_ptr<IWordGame> {
        if (_isMockEnable) {
            WordGameMockFactory factory;
            {
                // The factory is copied out and called after the lock is released; one that itself
                // called SetWordGameMockFactory would otherwise deadlock.
                std::lock_guard lock(g_mockFactoryMutex);
                factory = MockFactory();
            }
            if (factory) return factory();
            ULog::E("Mock requested but no offline word-game mock is installed; using the host");
        }
        return std::make_shared<WordGameImpl>(client);
    });
    chain->sentenceGame = std::make_shared<Lazy<ISentenceGame>>([client] { return std::make_shared<SentenceGameImpl>(client); });
    chain->settings = std::make_shared<Lazy<ISettings>>([client] { return std::make_shared<SettingsImpl>(client); });
    chain->log = std::make_shared<LogImpl>(client);
    chain->report = std::make_shared<ReportImpl>(client);

    std::lock_guard lock(_mutex);
    _chain = std::move(chain);
}

// Returns a shared copy, so an accessor's chain stays alive to the end of its call even if Init or
// ResetForTesting replaces it meanwhile.
std::shared_ptr<const QvnApiImpl::Chain> QvnApiImpl::Current() const {
    std::lock_guard lock(_mutex);
    if (!_chain) throw Platform::InvalidOperationException("QvnApi.Init has not been called");
    return _chain;
}

void QvnApiImpl::SetLogLevel(LogLevel logLevel) { Current()->log->SetLogLevel(logLevel); }
std::shared_ptr<IAuth> QvnApiImpl::Auth() { return Current()->auth->Value(); }
std::shared_ptr<IAppController> QvnApiImpl::AppController() { return Current()->appController->Value(); }
std::shared_ptr<INativeEventSubscriber> QvnApiImpl::NativeEventSubscriber() {
    return Current()->nativeEventSubscriber->Value();
}
std::shared_ptr<IWordGame> QvnApiImpl::WordGame() { return Current()->wordGame->Value(); }
std::shared_ptr<ISettings> QvnApiImpl::Settings() { return Current()->settings->Value(); }
std::shared_ptr<ISentenceGame> QvnApiImpl::SentenceGame() { return Current()->sentenceGame->Value(); }
std::shared_ptr<ILog> QvnApiImpl::Log() { return Current()->log; }
std::shared_ptr<IReport> QvnApiImpl::Report() { return Current()->report; }

std::shared_ptr<BridgeClient> QvnApiImpl::Client() const {
    std::lock_guard lock(_mutex);
    return _chain ? _chain->client : nullptr;
}

void QvnApiImpl::ResetForTesting() {
    std::lock_guard lock(_mutex);
    // The installed mock factory is not part of this state and survives the reset.
    _chain.reset();
    _isMockEnable = false;
}

// Examples with default 7: " +42 " gives 42, while "12a", "", and "2147483648" (one past the
// largest value) give 7.
int32_t Utils::ParseOrDefault(const std::optional<std::string>& str, int32_t defaultValue) {
    if (!str) return defaultValue;
    std::string_view s = *str;
    auto isBlank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    // from_chars refuses a leading plus, so it is removed here, but only before a digit: "+-5"
    // must yield the default, not -5.
    if (s.size() > 1 && s.front() == '+' && std::isdigit(static_cast<unsigned char>(s[1]))) s.remove_prefix(1);
    if (s.empty()) return defaultValue;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both tests are needed: from_chars reports success for "12a" and merely stops at the "a".
    if (ec != std::errc() || end != s.data() + s.size()) return defaultValue;
    return value;
}

}  // namespace Quovina::App::UBridge
