#pragma once
// What the run asked of the kit, in order: the analytics events it logged and the ads it asked the
// mediation service to load and show. The runner hands the kit these recording services, each in front of
// the local stand-in the kit would use anyway, so the run behaves as it would without them.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <TorvelSdk/AdNetwork.h>
#include <TorvelSdk/Services.h>

namespace Delve::Headless {

class KitRecorder {
public:
    // The kit's services for this run: the local stand-ins behind recording fronts.
    TorvelSdk::KitPlatform Platform();

    std::vector<std::string> Events() const;
    // "load <FORMAT> <ad unit>" and "show <FORMAT> <placement>".
    std::vector<std::string> AdRequests() const;

    // Called by the recording fronts (the analytics one may be called from a worker thread).
    void NoteEvent(std::string name);
    void NoteAdRequest(std::string request);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::vector<std::string> adRequests_;
};

}  // namespace Delve::Headless
