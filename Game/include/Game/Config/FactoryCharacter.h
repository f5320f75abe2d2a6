/*
 * Holds the skin list, one skin kept apart from it, the bounds tied to character scale, and the
 * names of a stand and two pages. The searches are instance methods, and the static functions
 * forward to them or to the fields on whatever asset `Current()` returns. `Fields` ties each
 * member to its key in the asset. References and pointers handed out lead into asset data, so they
 * must not outlive it.
 */
#pragma once
// The skins and the character scale bounds.
#include <string_view>
#include <vector>

#include <Game/Config/ContentConfigs.h>
#include <Game/Config/SettingsAsset.h>

namespace Game {

class FactoryCharacter : public SettingsAsset<FactoryCharacter> {
public:
    static constexpr std::string_view kShortName = "FactoryCharacter";
    static constexpr std::string_view kQualifiedName = "Game.FactoryCharacter";

    std::vector<CharacterSkinConfig> skinNormal_;  // the first is the starting skin
    // Stored outside `skinNormal_`, so a loop over `Skins()` does not meet it; use
    // `SkinBrindlecap()`.
    CharacterSkinConfig skinBrindlecap_;
    bool skinNonIPEnable_ = true;
    // Both bounds default to 1, so the span max - min is 0 until the asset widens it. Code that
    // divides by the span to place a scale between the bounds must handle that case.
    float scaleMin_ = 1.0f;
    float scaleMax_ = 1.0f;
    // The Min default (2.0) is larger than the Max default (0.5), so the pair runs downwards.
    // Interpolating from Min to Max works, halfway giving 1.25, but `std::clamp` with Min as its
    // lower bound would be undefined.
    float scaleAnimatorSpeedMin_ = 2.0f;
    float scaleAnimatorSpeedMax_ = 0.5f;
    float scaleMovementMin_ = 1.0f;
    float scaleMovementMax_ = 2.0f;
    float scaleJumpMin_ = 0.5f;
    float scaleJumpMax_ = 2.0f;
    TemplateRef standPrefab_;
    PageRef viewUnlock_;
    PageRef viewAttention_;

    // The first skin that is the player's current one; the first skin when none is; none without skins.
    const CharacterSkinConfig* PlayerSkin() const;
    // The key is the asset's `name`, not the displayed `skinName`. Check the result for null
    // before use.
    const CharacterSkinConfig* FindSkin(std::string_view name) const;
    const CharacterSkinConfig* RandomSkin() const;
    const CharacterSkinConfig* RandomSkinNotUnlocked() const;
    bool AllSkinsUnlocked() const;

    static const std::vector<CharacterSkinConfig>& Skins() { return Current().skinNormal_; }
    static const CharacterSkinConfig& SkinBrindlecap() { return Current().skinBrindlecap_; }
    static float ScaleMin() { return Current().scaleMin_; }
    static float ScaleMax() { return Current().scaleMax_; }
    static float ScaleAnimatorSpeedMin() { return Current().scaleAnimatorSpeedMin_; }
    static float ScaleAnimatorSpeedMax() { return Current().scaleAnimatorSpeedMax_; }
    static float ScaleMovementMin() { return Current().scaleMovementMin_; }
    static float ScaleMovementMax() { return Current().scaleMovementMax_; }
    static float ScaleJumpMin() { return Current().scaleJumpMin_; }
    static float ScaleJumpMax() { return Current().scaleJumpMax_; }
    static const TemplateRef& standPrefab() { return Current().standPrefab_; }
    static const PageRef& ViewUnlock() { return Current().viewUnlock_; }
    static const PageRef& ViewAttention() { return Current().viewAttention_; }

    static const CharacterSkinConfig* GetPlayerSkin() { return Current().PlayerSkin(); }
    static const CharacterSkinConfig* GetSkin(std::string_view name) { return Current().FindSkin(name); }
    static const CharacterSkinConfig* GetRandomSkin() { return Current().RandomSkin(); }
    static const CharacterSkinConfig* GetRandomSkinNotUnlocked() { return Current().RandomSkinNotUnlocked(); }
    static bool IsAllSkinUnlocked() { return Current().AllSkinsUnlocked(); }

    // `Self` is a template parameter so the same list can serve a const or a mutable object. The
    // quoted keys belong to the asset format: a member can be renamed freely, a key only together
    // with the assets.
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("_skinNormal", s.skinNormal_);
        v("_skinBrindlecap", s.skinBrindlecap_);
        v("_skinNonIPEnable", s.skinNonIPEnable_);
        v("_scaleMin", s.scaleMin_);
        v("_scaleMax", s.scaleMax_);
        v("_scaleAnimatorSpeedMin", s.scaleAnimatorSpeedMin_);
        v("_scaleAnimatorSpeedMax", s.scaleAnimatorSpeedMax_);
        v("_scaleMovementMin", s.scaleMovementMin_);
        v("_scaleMovementMax", s.scaleMovementMax_);
        v("_scaleJumpMin", s.scaleJumpMin_);
        v("_scaleJumpMax", s.scaleJumpMax_);
        v("_standPrefab", s.standPrefab_);
        v("_viewUnlock", s.viewUnlock_);
        v("_viewAttention", s.viewAttention_);
    }
};

}  // namespace Game
