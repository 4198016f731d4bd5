/*
 * Joins the two protocols to the string channel: Send serialises a request and passes it on, and
 * _receive decodes an incoming text and raises the frame. Create wires the parts and subscribes;
 * the destructor ends that subscription.
 */
#include "bridge/ObjectTransporter.h"

#include "bridge/ULog.h"
#include "platform/base/Exception.h"

namespace Quovina::App::UBridge {

std::shared_ptr<ObjectTransporter> ObjectTransporter::Create(
    std::shared_ptr<IProtocol<ReqMsg, std::string>> req, std::shared_ptr<IProtocol<RspMsg, std::string>> resp,
    std::shared_ptr<ITransporter<std::string, std::string>> inner) {
    // The constructor is private, which rules out make_shared, and the weak link below needs an
    // object already owned by a shared_ptr.
    std::shared_ptr<ObjectTransporter> t(new ObjectTransporter());
    t->_req = std::move(req);
    t->_resp = std::move(resp);
    t->_inner = std::move(inner);
    // The channel holds only a weak link, so a dropped chain stops decoding.
    std::weak_ptr<ObjectTransporter> weak = t;
    t->_subscription = t->_inner->AddMessageReceived([weak](const std::string& text) {
        if (auto self = weak.lock()) self->_receive(text);
    });
    return t;
}

ObjectTransporter::~ObjectTransporter() {
    if (_inner) _inner->RemoveMessageReceived(_subscription);
}

void ObjectTransporter::Send(const ReqMsg& message) { _inner->Send(_req->Serialize(message)); }

namespace {
std::string Describe(const std::exception_ptr& e) {
    // Exceptions from outside the Platform hierarchy have no TypeName, so they are logged under a
    // general one.
    const auto* x = Platform::As<Platform::Exception>(e);
    return std::string(x ? x->TypeName() : "System.Exception") + ": " + Platform::MessageOf(e);
}
}  // namespace

void ObjectTransporter::_receive(const std::string& message) {
    try {
        auto frame = _resp->Deserialize(message);
        // An empty result is turned into an exception so that it takes the same logging path as
        // malformed text.
        if (!frame) throw Platform::FormatException("The text holds no frame");
        if (MessageReceived.HasHandlers()) MessageReceived.Raise(std::move(*frame));
    } catch (...) {
        ULog::E("Deserialize message failed: " + message + "\n" +
                Describe(std::current_exception()));
    }
}

}  // namespace Quovina::App::UBridge
