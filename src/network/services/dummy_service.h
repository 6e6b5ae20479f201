#pragma once

#include <google/protobuf/empty.pb.h>

#include "network/core/abstract_service.h"

namespace kinfolds::network {

// Sends nothing and answers at once.
class QsDummyServiceDriver : public AbstractServiceDriver {
public:
    static Task<CallResult<pb::Empty>> SendRequest() { co_return {pb::Empty()}; }
};

// The smallest network service: the shape that every service has, without an exchange. The game does not register it.
class QsDummyService : public AbstractService {
public:
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void OnDone(const RequestHandle& requestHandle, const pb::Empty& request, const pb::Empty* response,
                            const ResponseStatus& status) {}
    };

    std::string GetServiceId() const override;
    RequestHandle SendRequest(const pb::Empty& request, std::shared_ptr<Callback> callback,
                              bool executeInBackground = false);
    static void OnDone(const ResponseStatus& status);

private:
    void InitializeInternal() override { CreateDriver<QsDummyServiceDriver>(); }
};

}  // namespace kinfolds::network
