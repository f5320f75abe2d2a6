#pragma once
// The HUD buttons' displays: notification dots of the shops, the rebirth button's progress, the more-coin
// button's gate, and a rebirth progress bar for anywhere. Each is refreshed every frame.
#include <Engine/Core/Object.h>
#include <Engine/Ui/Graphic.h>
#include <Engine/Ui/Selectable.h>
#include <Engine/Ui/Text.h>
#include <Ketterbol/Core/MonoBase.h>

namespace Game {

// A shop button's dot: shown while something of the shop can be bought now.
class ShopDotButton : public Ketterbol::Core::MonoBase {
public:
    explicit ShopDotButton(Engine::Ref<Engine::GameObject> notiObj) : notiObj_(notiObj) {}

protected:
    void Tick() override;
    virtual bool CanBuy() const = 0;

private:
    Engine::Ref<Engine::GameObject> notiObj_;
};

// Lit while the coins buy the first locked pickaxe and the rebirth level allows it; off once all are owned.
class WeaponButton : public ShopDotButton {
public:
    using ShopDotButton::ShopDotButton;
    static bool CanBuyNext();

protected:
    bool CanBuy() const override { return CanBuyNext(); }
};

// Lit while the coins buy the first locked aura; off once all are owned.
class AuraButton : public ShopDotButton {
public:
    using ShopDotButton::ShopDotButton;
    static bool CanBuyNext();

protected:
    bool CanBuy() const override { return CanBuyNext(); }
};

// Lit while the coins cover an upgrade that is below its maximum level.
class UpgradeButton : public ShopDotButton {
public:
    using ShopDotButton::ShopDotButton;
    static bool CanBuyNext();

protected:
    bool CanBuy() const override { return CanBuyNext(); }
};

// "{0} %" of strength against the requirement (hidden once reached), the missing part as a fill, and the
// ready dot.
class RebirthButton : public Ketterbol::Core::MonoBase {
public:
    RebirthButton(Engine::Ref<Engine::Image> progressFill, Engine::Ref<Engine::Text> progressTxt,
                  Engine::Ref<Engine::GameObject> notiObj)
        : progressFill_(progressFill), progressTxt_(progressTxt), notiObj_(notiObj) {}

    // The whole percentage shown for a strength ratio (halves to even, clamped to 0..100).
    static int Percent(double ratio);

protected:
    void Tick() override;

private:
    Engine::Ref<Engine::Image> progressFill_;
    Engine::Ref<Engine::Text> progressTxt_;
    Engine::Ref<Engine::GameObject> notiObj_;
};

// A strength / requirement label and bar.
class RebirthProgress : public Ketterbol::Core::MonoBase {
public:
    RebirthProgress(Engine::Ref<Engine::Image> fillImg, Engine::Ref<Engine::Text> strengthProgress)
        : fillImg_(fillImg), strengthProgress_(strengthProgress) {}

    // Format(strength) + "/" + Format(required).
    static std::string ProgressText(double strength, double required);

protected:
    void Tick() override;

private:
    Engine::Ref<Engine::Image> fillImg_;
    Engine::Ref<Engine::Text> strengthProgress_;
    double strengthRequire_ = 0;
};

// The more-coin button takes presses only once the main tutorial is complete.
class MoreCoinButton : public Ketterbol::Core::MonoBase {
protected:
    void Awake() override;
    void Tick() override;

private:
    Engine::Ref<Engine::Button> btn_;
};

}  // namespace Game
