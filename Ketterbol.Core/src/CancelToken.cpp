/*
 * Hands out tokens from a source made on first request; cancelling consumes that source, so the
 * next request starts a new one.
 */
#include <Ketterbol/Core/CancelToken.h>

#include <utility>

#include <Engine/Core/Log.h>

namespace Ketterbol::Core {

CancelToken::~CancelToken() {
    // An exception leaving a destructor would end the program, so a failing callback is logged
    // instead.
    try {
        Cancel();
    } catch (...) {
        Engine::Log::Exception(std::current_exception(), "CancelToken");
    }
}

Engine::CancellationToken CancelToken::Token() {
    if (!_cancelTokenSource) _cancelTokenSource.emplace();
    return _cancelTokenSource->Token();
}

void CancelToken::Cancel() {
    if (!_cancelTokenSource) return;
    // Forgotten first: a callback that asks for Token() again gets a fresh source.
    Engine::CancellationSource source = std::move(*_cancelTokenSource);
    _cancelTokenSource.reset();
    // Disposes through a destructor so it happens even if Cancel throws.
    struct DisposeAtEnd {
        Engine::CancellationSource& s;
        ~DisposeAtEnd() { s.Dispose(); }
    } dispose{source};
    source.Cancel();
}

}  // namespace Ketterbol::Core
