#pragma once
// The system's link opener (store page, privacy page, links set in content).
//
// A link is data, never a command: it goes to the window's opener when a window exists, else to
// "xdg-open" as one argument through posix_spawnp, never through a shell. Only links with a scheme
// ("https:", "mailto:", ...) and without spaces or control characters are opened, so a link can never
// be read as an option of the opener. Main thread only.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Application {

// True when the link was handed to an opener; a refused link or a failed hand-over is logged.
bool OpenURL(std::string_view url);

}  // namespace Engine::Application

namespace Engine::UrlOpener {

// True for "<scheme>:<rest>" with a scheme of a letter followed by letters, digits, '+', '-' or '.',
// and no whitespace or control characters anywhere.
bool IsAcceptable(std::string_view url);

// The window installs its opener while it exists (the front end's, through SDL); an empty handler
// removes it. Returns the previous handler.
using Handler = std::function<bool(const std::string& url)>;
Handler SetWindowHandler(Handler handler);

// Test hook: while one lives, acceptable links are recorded here instead of being opened.
class Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    const std::vector<std::string>& Urls() const { return urls_; }

private:
    friend bool Engine::Application::OpenURL(std::string_view);
    std::vector<std::string> urls_;
    Recorder* previous_;
};

}  // namespace Engine::UrlOpener
