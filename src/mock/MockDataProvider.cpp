#include "mock/MockDataProvider.h"

#include <mutex>
#include <string_view>

#include "bridge/ULog.h"
#include "mock/TokenRedaction.h"
#include "platform/base/ConcurrentMap.h"
#include "platform/base/Exception.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/http/SendAsync.h"
#include "platform/json/Json.h"

namespace Quovina::App::UBridge {
namespace {

using Platform::Task;
using Platform::Http::HttpMethod;
using Platform::Http::HttpRequestMessage;
using Platform::Http::HttpResult;

struct ProviderState {
    std::mutex Mutex;
    std::optional<ResourceServerSettings> Settings;
    std::shared_ptr<Platform::Http::IHttpClient> Client;
    bool ClientGiven = false;

    Platform::ConcurrentMap<int32_t, TopicResourceData> MockResourceData;
    Platform::ConcurrentMap<int32_t, WordRootRawRsp> WordRootsCache;
};

ProviderState& State() {
    static ProviderState* state = new ProviderState();  // never destroyed: tasks may outlive statics
    return *state;
}

struct Connection {
    ResourceServerSettings Settings;
    std::shared_ptr<Platform::Http::IHttpClient> Client;
};

// Loads the settings at their first use; the caller holds the lock.
const ResourceServerSettings& LoadedSettings(ProviderState& s) {
    if (!s.Settings) s.Settings = ResourceServerSettings::Load();
    return *s.Settings;
}

ResourceServerSettings CurrentSettings() {
    ProviderState& s = State();
    std::lock_guard lock(s.Mutex);
    return LoadedSettings(s);
}

Connection CurrentConnection() {
    ProviderState& s = State();
    std::lock_guard lock(s.Mutex);
    LoadedSettings(s);
    if (!s.Client) {
        Platform::Http::CurlHttpClientOptions options;
        if (s.Settings->ResourceCaBundle && !s.Settings->ResourceCaBundle->empty())
            options.CaBundlePath = s.Settings->ResourceCaBundle;
        s.Client = std::make_shared<Platform::Http::CurlHttpClient>(options);
    }
    return {*s.Settings, s.Client};
}

TokenRedaction CurrentRedaction() { return TokenRedaction(CurrentSettings().ResourceAccessToken.value_or("")); }

// Every line of this class passes here, so that no reply or error text can carry the token out,
// in whatever spelling the server wrote it back.
std::string Redacted(const std::string& text) { return CurrentRedaction().Redact(text); }
void D(std::string text) { ULog::D(Redacted(std::move(text))); }
void E(std::string text) { ULog::E(Redacted(std::move(text))); }

std::string Joined(const std::vector<int32_t>& ids) {
    std::string out;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (i) out += ",";
        out += std::to_string(ids[i]);
    }
    return out;
}

// One exchange with the resource server. Unusable settings end it at once as a transport
// failure whose error text says why.
Task<HttpResult> Send(HttpMethod method, std::string url, std::optional<std::string> body) {
    Connection connection = CurrentConnection();
    if (auto problem = connection.Settings.Problem()) {
        HttpResult refused;
        refused.Done = true;
        refused.Outcome = Platform::Http::HttpOutcome::ConnectionError;
        refused.Error = "resource server settings refused: " + *problem;
        co_return refused;
    }
    const std::string& host = *connection.Settings.ResourceServerHost;
    HttpRequestMessage message;
    message.Method = method;
    message.Url = std::move(url);
    message.Headers = {
        {"Content-Type", "application/json"},
        {"Host", host},
        {"Cookie", "access_token=" + *connection.Settings.ResourceAccessToken},
    };
    // Dial the URL's address but verify the certificate (and send SNI) for the host name.
    message.VerifyHostName = host;
    // A silent, stalled or endless reply ends as a transport failure instead of holding the run.
    message.ConnectTimeoutMs = connection.Settings.ConnectTimeoutMs();
    message.NoProgressTimeoutMs = connection.Settings.NoProgressTimeoutMs();
    message.MaxBodyBytes = static_cast<uint64_t>(connection.Settings.MaxBodyBytes());
    // A reply drip-fed just fast enough to dodge the no-progress limit ends too.
    message.LowSpeedBytesPerSecond = connection.Settings.LowSpeedBytesPerSecond();
    if (body) message.Body = Platform::Http::RawBody{std::move(*body), "application/json"};
    // The request is released when this frame ends, on every path; the client is held until then.
    co_return co_await Platform::Http::SendAsync(*connection.Client, std::move(message));
}

// Reply bodies are logged whole up to this size.
constexpr size_t kLoggedBodyLimit = 64 * 1024;

// The body as its log line shows it: whole, or cut at kLoggedBodyLimit and followed by how many
// bytes were left out. The cut moves back to the start of a UTF-8 character, and before a token
// it would split (in any spelling), which would otherwise escape the masking half-written.
std::string LoggedBody(const std::string& body) {
    if (body.size() <= kLoggedBodyLimit) return body;
    size_t cut = kLoggedBodyLimit;
    for (int step = 0; step < 3 && (static_cast<unsigned char>(body[cut]) & 0xC0) == 0x80; ++step) --cut;
    cut = CurrentRedaction().SafeCut(body, cut);
    return body.substr(0, cut) + "... (" + std::to_string(body.size() - cut) + " bytes left out)";
}

void LogTransportFailure(std::string_view what, const HttpResult& result) {
    E("[MockDataProvider] " + std::string(what) + "HTTP request failed: " + result.Error);
    E("[MockDataProvider] Response code: " + std::to_string(result.StatusCode));
}

void LogException(std::string_view operation) {
    E("[MockDataProvider] Exception in " + std::string(operation) + ": " + Platform::MessageOf(std::current_exception()));
    // The platform keeps no stack traces; the line keeps its place.
    E("[MockDataProvider] StackTrace: ");
}

// The reply envelope; none for a body that holds no value (empty or null).
template <class T>
std::optional<AllInOneResourceResponse<T>> ReadEnvelope(const std::string& body) {
    if (body.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
    return Platform::Json::Read<std::optional<AllInOneResourceResponse<T>>>(body);
}

// One item of a topic list; a null item or one that is not a TopicResourceData fails with its
// place in the reply.
TopicResourceData ReadItem(const Platform::Json::Value& item, size_t index) {
    const std::string at = ".data[" + std::to_string(index) + "]";
    if (item.IsNull()) throw Platform::Json::JsonException(at, "a list item that is none");
    try {
        return Platform::Json::Read<TopicResourceData>(item.Text());
    } catch (const Platform::Json::JsonException& e) {
        throw e.WithPrefix(at);
    }
}

template <class T>
std::string CodeText(const std::optional<AllInOneResourceResponse<T>>& envelope) {
    return envelope ? std::to_string(envelope->Code) : std::string();
}
template <class T>
std::string MessageText(const std::optional<AllInOneResourceResponse<T>>& envelope) {
    return envelope ? envelope->Message.value_or("") : std::string();
}

// Percent-encodes a URL query value: all but A-Z, a-z, 0-9 and "-_.~" become %XX of their UTF-8
// bytes.
std::string EscapeQueryValue(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '-' || u == '_' ||
            u == '.' || u == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        }
    }
    return out;
}

}  // namespace

Task<std::optional<TopicResourceData>> MockDataProvider::GetTopicResourceData(int32_t topicId, int32_t bookId) {
    std::vector<int32_t> ids(1, topicId);  // g++ 12 cannot keep an initializer list across co_await
    TopicResourceMap found = co_await GetTopicResourceData(bookId, std::move(ids));
    const TopicResourceData* data = found.Find(topicId);
    co_return data ? std::optional<TopicResourceData>(*data) : std::nullopt;
}

Task<MockDataProvider::TopicResourceMap> MockDataProvider::GetTopicResourceData(
    int32_t bookId, std::optional<std::vector<int32_t>> topicIds) {
    TopicResourceMap result;
    if (!topicIds || topicIds->empty()) co_return result;

    ProviderState& state = State();
    std::vector<int32_t> missing;
    for (int32_t id : *topicIds) {
        if (auto cached = state.MockResourceData.TryGet(id)) {
            result.insert_or_assign(id, std::move(*cached));
        } else {
            missing.push_back(id);
        }
    }
    D(Format("[MockDataProvider] Found {0} cached resources, need to fetch {1} from network",
             {std::to_string(result.size()), std::to_string(missing.size())}));

    if (!missing.empty()) {
        TopicResourceMap fetched = co_await FetchTopicResourceFromNetwork(bookId, std::move(missing));
        for (auto& [id, data] : fetched) {
            state.MockResourceData.TryAdd(id, data);  // the first stored entry stays
            result.insert_or_assign(id, std::move(data));
        }
    }
    co_return result;
}

Task<std::string> MockDataProvider::GetTopicResource(int32_t topicId, int32_t bookId) {
    auto data = co_await GetTopicResourceData(topicId, bookId);
    co_return data && data->Content ? *data->Content : std::string();
}

Task<MockDataProvider::TopicContentMap> MockDataProvider::GetTopicResource(int32_t bookId,
                                                                           std::optional<std::vector<int32_t>> topicIds) {
    TopicResourceMap found = co_await GetTopicResourceData(bookId, std::move(topicIds));
    TopicContentMap contents;
    for (const auto& [id, data] : found) {
        if (data.Content && !data.Content->empty()) contents.insert_or_assign(id, *data.Content);
    }
    co_return contents;
}

Task<MockDataProvider::TopicResourceMap> MockDataProvider::FetchTopicResourceFromNetwork(
    int32_t bookId, std::optional<std::vector<int32_t>> topicIds) {
    TopicResourceMap result;
    if (!topicIds || topicIds->empty()) co_return result;
    try {
        const size_t asked = topicIds->size();
        const std::string ids = Joined(*topicIds);
        const std::string body = Platform::Json::Write(AllInOneResourceRequest{bookId, std::move(topicIds)});
        D(Format("[MockDataProvider] FetchTopicResourceFromNetwork: Requesting bookId={0}, topicIds=[{1}]",
                 {std::to_string(bookId), ids}));
        D("[MockDataProvider] Request body: " + body);

        const std::string url = CurrentSettings().BaseUrl() + kTopicResourcePath;
        HttpResult reply = co_await Send(HttpMethod::Post, url, body);
        if (!reply.Succeeded()) {
            LogTransportFailure("", reply);
            co_return result;
        }
        D("[MockDataProvider] API Response: " + LoggedBody(reply.Body));
        // Items are read one by one, so a bad item ends the walk with the ones before it kept.
        auto envelope = ReadEnvelope<std::vector<Platform::Json::Value>>(reply.Body);
        if (envelope && envelope->Code == envelope->SuccessCode && envelope->Data) {
            for (size_t i = 0; i < envelope->Data->size(); ++i) {
                TopicResourceData item = ReadItem((*envelope->Data)[i], i);
                if (item.BookId != bookId || !item.Content || item.Content->empty()) continue;
                result.insert_or_assign(item.TopicId, std::move(item));
            }
            D(Format("[MockDataProvider] Successfully fetched {0} resources out of {1} requested",
                     {std::to_string(result.size()), std::to_string(asked)}));
        } else {
            E(Format("[MockDataProvider] API returned error code: {0}, message: {1}",
                     {CodeText(envelope), MessageText(envelope)}));
        }
    } catch (...) {
        LogException("FetchTopicResourceFromNetwork");
    }
    co_return result;
}

Task<std::optional<WordRootRawRsp>> MockDataProvider::GetWordRootsByTopicId(int32_t topicId) {
    const std::string id = std::to_string(topicId);
    if (auto cached = State().WordRootsCache.TryGet(topicId)) {
        D("[MockDataProvider] Found cached WordRoot for topicId=" + id);
        co_return cached;
    }
    D("[MockDataProvider] Need to fetch WordRoot for topicId=" + id + " from network");
    auto fetched = co_await FetchWordRootsFromNetwork(topicId);
    if (fetched) State().WordRootsCache.TryAdd(topicId, *fetched);
    co_return fetched;
}

Task<std::optional<WordRootRawRsp>> MockDataProvider::FetchWordRootsFromNetwork(int32_t topicId) {
    const std::string id = std::to_string(topicId);
    try {
        const std::string url =
            Format("{0}?topicId={1}", {CurrentSettings().BaseUrl() + kWordRootsPath, id});
        D("[MockDataProvider] FetchWordRootsFromNetwork: Requesting topicId=" + id);
        D("[MockDataProvider] Request URL: " + url);

        HttpResult reply = co_await Send(HttpMethod::Get, url, std::nullopt);
        if (!reply.Succeeded()) {
            LogTransportFailure("WordRoots ", reply);
            co_return std::nullopt;
        }
        D("[MockDataProvider] WordRoots API Response: " + LoggedBody(reply.Body));
        auto envelope = ReadEnvelope<WordRootRawRsp>(reply.Body);
        if (envelope && envelope->Code == envelope->SuccessCode) {
            D("[MockDataProvider] Successfully fetched WordRoot for topicId=" + id);
            co_return std::move(envelope->Data);
        }
        E(Format("[MockDataProvider] WordRoots API returned error code: {0}, message: {1}",
                 {CodeText(envelope), MessageText(envelope)}));
    } catch (...) {
        LogException("FetchWordRootsFromNetwork");
    }
    co_return std::nullopt;
}

Task<std::optional<MeanExamPageRsp>> MockDataProvider::GetMeanExamPage(std::optional<MeanExamPageReq> req) {
    try {
        if (!req) throw Platform::NullReferenceException("Object reference not set to an instance of an object.");
        const std::string url = Format("{0}?chnMeanId={1}&examId={2}&page={3}&pageSize={4}&section={5}",
                                       {CurrentSettings().BaseUrl() + kMeanExamPagePath,
                                        std::to_string(req->ChnMeanId), std::to_string(req->ExamId),
                                        std::to_string(req->Page), std::to_string(req->PageSize),
                                        EscapeQueryValue(req->Section.value_or(""))});
        D(Format("[MockDataProvider] GetMeanExamPage: chnMeanId={0}, examId={1}, page={2}",
                 {std::to_string(req->ChnMeanId), std::to_string(req->ExamId), std::to_string(req->Page)}));

        HttpResult reply = co_await Send(HttpMethod::Get, url, std::nullopt);
        if (!reply.Succeeded()) {
            LogTransportFailure("MeanExamPage ", reply);
            co_return std::nullopt;
        }
        D("[MockDataProvider] MeanExamPage API Response: " + LoggedBody(reply.Body));
        auto envelope = ReadEnvelope<MeanExamPageRsp>(reply.Body);
        if (envelope && envelope->Code == envelope->SuccessCode && envelope->Data) {
            D("[MockDataProvider] Successfully fetched MeanExamPage: count=" + std::to_string(envelope->Data->Count));
            co_return std::move(envelope->Data);
        }
        E(Format("[MockDataProvider] MeanExamPage API returned error code: {0}, message: {1}",
                 {CodeText(envelope), MessageText(envelope)}));
    } catch (...) {
        LogException("GetMeanExamPage");
    }
    co_return std::nullopt;
}

StringMap MockDataProvider::GetMockAbTestConfig() { return StringMap{{"game_mall", "1"}}; }

void MockDataProvider::SetSettings(std::optional<ResourceServerSettings> settings) {
    ProviderState& s = State();
    std::lock_guard lock(s.Mutex);
    s.Settings = std::move(settings);
    // A client made for the former settings may trust another authority.
    if (!s.ClientGiven) s.Client.reset();
}

void MockDataProvider::SetHttpClient(std::shared_ptr<Platform::Http::IHttpClient> client) {
    ProviderState& s = State();
    std::lock_guard lock(s.Mutex);
    s.ClientGiven = static_cast<bool>(client);
    s.Client = std::move(client);
}

void MockDataProvider::ClearCaches() {
    State().MockResourceData.Clear();
    State().WordRootsCache.Clear();
}

}  // namespace Quovina::App::UBridge
