#pragma once
// Holds one cancellation source, made on demand and replaced after every Cancel, so a component can
// cancel whatever it waits for now and start afresh. Going away cancels.
#include <optional>

#include <Engine/Tasks/Cancellation.h>

namespace Ketterbol::Core {

class CancelToken {
public:
    CancelToken() = default;
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;
    ~CancelToken();

    // The current source's token; a new source is made when there is none.
    Engine::CancellationToken Token();
    // Cancels and disposes of the current source, if any; the next Token is a fresh one. A failure of a
    // cancellation callback reaches the caller, and the source is forgotten all the same.
    void Cancel();
    bool HasSource() const { return _cancelTokenSource.has_value(); }

private:
    std::optional<Engine::CancellationSource> _cancelTokenSource;
};

}  // namespace Ketterbol::Core
