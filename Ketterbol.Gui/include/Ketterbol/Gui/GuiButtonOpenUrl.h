#pragma once
// A button that opens a link ("_strUrl") through the platform's link opener.
#include <string>

#include <nlohmann/json.hpp>

#include <Ketterbol/Gui/GuiButton.h>

namespace Ketterbol::Gui {

class GuiButtonOpenUrl : public GuiButton {
public:
    GuiButtonOpenUrl() = default;
    explicit GuiButtonOpenUrl(const nlohmann::json& j) { from_json(j, *this); }

    const std::string& StrUrl() const { return strUrl_; }
    void SetStrUrl(std::string url) { strUrl_ = std::move(url); }

    friend void from_json(const nlohmann::json& j, GuiButtonOpenUrl& b);

protected:
    void Button_OnClick() override;

private:
    std::string strUrl_;
};

}  // namespace Ketterbol::Gui
