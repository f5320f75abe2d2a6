#pragma once
// Log lines with coloured headers, for development builds only.
//
// Call it through the KT_LOG* macros: in a release build they expand to nothing and their arguments are
// not evaluated. The functions themselves do nothing in a release build.
//
// Message form: "<color=#RRGGBB>message</color>" when a colour is given. Header form:
// "[<color=#RRGGBB>header</color>] message". A header without a given colour takes the next of the nine
// palette colours the first time it is seen and keeps it for the run; a given colour is used once and
// not remembered. Log<T> uses T's qualified name as the header.
#include <array>
#include <cstdint>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <Engine/Core/Log.h>
#include <Engine/Math/Color.h>

namespace Ketterbol::Core {

class KtDebug {
public:
    KtDebug() = delete;

    static const std::array<Engine::Color, 9> HeaderColors;

    static void Log(std::string_view message, std::optional<Engine::Color> color = std::nullopt) {
        Plain(Engine::LogLevel::Info, message, color);
    }
    static void LogWarning(std::string_view message, std::optional<Engine::Color> color = std::nullopt) {
        Plain(Engine::LogLevel::Warning, message, color);
    }
    static void LogError(std::string_view message, std::optional<Engine::Color> color = std::nullopt) {
        Plain(Engine::LogLevel::Error, message, color);
    }

    static void Log(std::string_view header, std::string_view message,
                    std::optional<Engine::Color> headerColor = std::nullopt) {
        Headed(Engine::LogLevel::Info, header, message, headerColor);
    }
    static void LogWarning(std::string_view header, std::string_view message,
                           std::optional<Engine::Color> headerColor = std::nullopt) {
        Headed(Engine::LogLevel::Warning, header, message, headerColor);
    }
    static void LogError(std::string_view header, std::string_view message,
                         std::optional<Engine::Color> headerColor = std::nullopt) {
        Headed(Engine::LogLevel::Error, header, message, headerColor);
    }

    template <class T>
    static void Log(std::string_view message, std::optional<Engine::Color> headerColor = std::nullopt) {
        Headed(Engine::LogLevel::Info, T::kQualifiedName, message, headerColor);
    }
    template <class T>
    static void LogWarning(std::string_view message,
                           std::optional<Engine::Color> headerColor = std::nullopt) {
        Headed(Engine::LogLevel::Warning, T::kQualifiedName, message, headerColor);
    }
    template <class T>
    static void LogError(std::string_view message, std::optional<Engine::Color> headerColor = std::nullopt) {
        Headed(Engine::LogLevel::Error, T::kQualifiedName, message, headerColor);
    }

    static void LogException(const std::exception_ptr& exception, std::string_view context = {});

    // The colour a header gets now (remembering it for the run when it is new and none is given).
    static Engine::Color HeaderColor(std::string_view header, std::optional<Engine::Color> headerColor);

private:
    static void Plain(Engine::LogLevel level, std::string_view message, std::optional<Engine::Color> color);
    static void Headed(Engine::LogLevel level, std::string_view header, std::string_view message,
                       std::optional<Engine::Color> headerColor);
};

}  // namespace Ketterbol::Core

#ifdef KT_DEVELOPMENT
#define KT_LOG(...) ::Ketterbol::Core::KtDebug::Log(__VA_ARGS__)
#define KT_LOG_WARNING(...) ::Ketterbol::Core::KtDebug::LogWarning(__VA_ARGS__)
#define KT_LOG_ERROR(...) ::Ketterbol::Core::KtDebug::LogError(__VA_ARGS__)
#define KT_LOG_T(T, ...) ::Ketterbol::Core::KtDebug::Log<T>(__VA_ARGS__)
#define KT_LOG_WARNING_T(T, ...) ::Ketterbol::Core::KtDebug::LogWarning<T>(__VA_ARGS__)
#define KT_LOG_ERROR_T(T, ...) ::Ketterbol::Core::KtDebug::LogError<T>(__VA_ARGS__)
#define KT_LOG_EXCEPTION(...) ::Ketterbol::Core::KtDebug::LogException(__VA_ARGS__)
#else
#define KT_LOG(...) ((void)0)
#define KT_LOG_WARNING(...) ((void)0)
#define KT_LOG_ERROR(...) ((void)0)
#define KT_LOG_T(T, ...) ((void)0)
#define KT_LOG_WARNING_T(T, ...) ((void)0)
#define KT_LOG_ERROR_T(T, ...) ((void)0)
#define KT_LOG_EXCEPTION(...) ((void)0)
#endif
