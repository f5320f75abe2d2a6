#pragma once
// Keeps the kit's banner shown or hidden: shown only while this screen wants one, the saved banner switch
// is on and the main tutorial is over. Follows the switch as it changes (the debug page turns it).
#include <string_view>

#include <Ketterbol/Core/MonoBase.h>

namespace Game {

class AdsPlayerBanner : public Ketterbol::Core::MonoBase {
public:
    static constexpr std::string_view kShortName = "AdsPlayerBanner";
    static constexpr std::string_view kQualifiedName = "Game.AdsPlayerBanner";

    explicit AdsPlayerBanner(bool isShow = true) : _isShow(isShow) {}

    bool IsShow() const { return _isShow; }
    // Asks the kit to show or hide the banner now.
    void CheckShow();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool _isShow;
};

}  // namespace Game
