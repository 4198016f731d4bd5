#pragma once
// The one place where operations become host traffic: ids, type registration, the pending-call
// table and the mapping of every transport failure to ApiException code 1.
#include <memory>
#include <string>

#include "bridge/CallerCenter.h"
#include "bridge/IClient.h"
#include "bridge/IdGenerator.h"
#include "bridge/ITransporter.h"
#include "bridge/TypeMapper.h"

namespace Quovina::App::UBridge {

class BridgeClient : public IClient {
public:
    BridgeClient(std::shared_ptr<TypeMapper> mapper, std::shared_ptr<ITransporter<ReqMsg, RspMsg>> transporter);

    Platform::Task<Platform::Json::Boxed> CallBoxed(std::string method, Platform::Json::Boxed args,
                                                    const Platform::Json::TypeInfo& requestType,
                                                    const Platform::Json::TypeInfo& replyType) override;
    void PushBoxed(std::string method, Platform::Json::Boxed args) override;

    size_t PendingCount() const { return _callerCenter->PendingCount(); }

private:
    std::shared_ptr<CallerCenter> _callerCenter;
    std::shared_ptr<IdGenerator> _callIdGenerator;
    std::shared_ptr<TypeMapper> _mapper;
};

}  // namespace Quovina::App::UBridge
