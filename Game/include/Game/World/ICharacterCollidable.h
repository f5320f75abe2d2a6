#pragma once
// What reacts to a character touching it; the character relays its contacts to every such component on
// the object it touched, in component order.
namespace Game {

class Character;

class ICharacterCollidable {
public:
    virtual ~ICharacterCollidable() = default;
    virtual void CollisionEntered(Character& character) { (void)character; }
    virtual void TriggerEntered(Character& character) { (void)character; }
    virtual void TriggerExited(Character& character) { (void)character; }
};

}  // namespace Game
