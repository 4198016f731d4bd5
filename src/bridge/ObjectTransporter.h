#pragma once
// The frame channel over the string channel: serialises requests on the caller's thread and
// decodes each received text once, offering the frame to its subscribers (the last one gets the
// decoded frame itself, the others copies, which share its payload). An unreadable text is
// logged (secrets masked) and dropped.
#include <memory>
#include <string>

#include "bridge/IProtocol.h"
#include "bridge/ITransporter.h"
#include "bridge/ReqMsg.h"
#include "bridge/RspMsg.h"

namespace Quovina::App::UBridge {

class ObjectTransporter : public ITransporter<ReqMsg, RspMsg>,
                          public std::enable_shared_from_this<ObjectTransporter> {
public:
    static std::shared_ptr<ObjectTransporter> Create(std::shared_ptr<IProtocol<ReqMsg, std::string>> req,
                                                     std::shared_ptr<IProtocol<RspMsg, std::string>> resp,
                                                     std::shared_ptr<ITransporter<std::string, std::string>> inner);
    ~ObjectTransporter() override;

    void Send(const ReqMsg& message) override;
    int64_t AddMessageReceived(std::function<void(const RspMsg&)> handler) override {
        return MessageReceived.Add([handler = std::move(handler)](RspMsg frame) { handler(frame); });
    }
    int64_t AddMessageReceivedByValue(std::function<void(RspMsg)> handler) override {
        return MessageReceived.Add(std::move(handler));
    }
    void RemoveMessageReceived(int64_t token) override { MessageReceived.Remove(token); }

    LockFreeEvent<RspMsg, RspMsg> MessageReceived;

private:
    ObjectTransporter() = default;
    void _receive(const std::string& message);

    std::shared_ptr<ITransporter<std::string, std::string>> _inner;
    std::shared_ptr<IProtocol<ReqMsg, std::string>> _req;
    std::shared_ptr<IProtocol<RspMsg, std::string>> _resp;
    int64_t _subscription = 0;
};

}  // namespace Quovina::App::UBridge
