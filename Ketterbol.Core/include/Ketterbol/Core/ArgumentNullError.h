#pragma once
// Raised by a public framework entry that was given null; names the parameter.
#include <stdexcept>
#include <string>
#include <utility>

namespace Ketterbol::Core {

class ArgumentNullError : public std::invalid_argument {
public:
    explicit ArgumentNullError(std::string paramName)
        : ArgumentNullError(paramName, "Value cannot be null. (Parameter '" + paramName + "')") {}
    ArgumentNullError(std::string paramName, const std::string& message)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

private:
    std::string paramName_;
};

}  // namespace Ketterbol::Core
