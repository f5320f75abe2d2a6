/*
 * Stores two material names, one for each outcome of placing an object, and returns them by
 * reference from the current settings asset. Both are empty strings until the asset fills them.
 */
#pragma once
// Materials for placing movable objects, referenced by name.
#include <string>
#include <string_view>

#include <Game/Config/SettingsAsset.h>

namespace Game {

class FactoryMaterial : public SettingsAsset<FactoryMaterial> {
public:
    static constexpr std::string_view kShortName = "FactoryMaterial";
    static constexpr std::string_view kQualifiedName = "Game.FactoryMaterial";

    std::string moveableObjectOK_;
    std::string moveableObjectError_;

    static const std::string& MoveableObjectOK() { return Current().moveableObjectOK_; }
    static const std::string& MoveableObjectError() { return Current().moveableObjectError_; }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        // The key has a leading underscore and the member a trailing one; only the key has to
        // match the asset.
        v("_moveableObjectOK", s.moveableObjectOK_);
        v("_moveableObjectError", s.moveableObjectError_);
    }
};

}  // namespace Game
