/*
 * Gives each test its own runtime and sole control over when physics advances. World's static
 * builders create a named object, pose it and add one collider without a Rigidbody; a test adds
 * bodies and logs as it needs them. NoticeLog turns the callbacks its object receives into text
 * lines that a test compares after Step.
 */
#pragma once
// A runtime with a physics world stepped by hand, and builders for collider objects.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <Engine/Core/Core.h>
#include <Engine/Physics/Collider.h>
#include <Engine/Physics/Collision.h>
#include <Engine/Physics/Physics.h>
#include <Engine/Physics/Rigidbody.h>

namespace PhysicsTest {

using namespace Engine;

// Records the physics notices its object receives, as "<kind> <other object's name>".
class NoticeLog : public Behaviour {
public:
    std::vector<std::string> lines;
    // Holds copies from collision enters only. Take() does not clear it, so it grows over a whole
    // test.
    std::vector<Collision> collisions;
    // Hands over the lines and leaves the log empty, so the next call returns only newer ones.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

protected:
    void OnTriggerEnter(Collider& other) override {
        lines.push_back("TriggerEnter " + other.GetGameObject().Name());
    }
    void OnTriggerExit(Collider& other) override {
        lines.push_back("TriggerExit " + other.GetGameObject().Name());
    }
    void OnCollisionEnter(const Collision& c) override {
        lines.push_back("CollisionEnter " + c.gameObject->Name());
        collisions.push_back(c);
    }
    void OnCollisionExit(const Collision& c) override {
        lines.push_back("CollisionExit " + c.gameObject->Name());
    }
};

struct World : ::testing::Test {
    Runtime rt;

    // The runtime member is already built when this body runs. With automatic simulation off, a
    // test can run a frame without physics steps being added to its own.
    World() { Physics::SetAutoSimulation(false); }

    static void Step(int n = 1) {
        // A fixed step of 0.02 s, so Step(100) is two simulated seconds.
        for (int i = 0; i < n; ++i) Physics::Simulate(0.02f);
    }

    static GameObject& Object(const std::string& name, Vector3 position,
                              Quaternion rotation = Quaternion::Identity()) {
        GameObject& go = GameObject::Create(name);
        // Posed before the builders add a collider, so the collider never exists at another place.
        go.GetTransform().SetPositionAndRotation(position, rotation);
        return go;
    }
    static BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size = Vector3::One(),
                            Quaternion rotation = Quaternion::Identity()) {
        auto& box = Object(name, position, rotation).AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }
    static SphereCollider& Sphere(const std::string& name, Vector3 position, float radius = 0.5f) {
        auto& s = Object(name, position).AddComponent<SphereCollider>();
        s.SetRadius(radius);
        return s;
    }
    // Upright capsule of radius r and full height h, centred on position.
    static CapsuleCollider& Capsule(const std::string& name, Vector3 position, float r = 0.5f, float h = 2.0f,
                                    Quaternion rotation = Quaternion::Identity()) {
        auto& c = Object(name, position, rotation).AddComponent<CapsuleCollider>();
        c.SetRadius(r);
        // The height includes both round ends: with the defaults, the end spheres' centres lie 0.5
        // above and below the position.
        c.SetHeight(h);
        return c;
    }
};

}  // namespace PhysicsTest
