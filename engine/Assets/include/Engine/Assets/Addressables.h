#pragma once
// The asynchronous asset loader: instances of templates by asset reference, and JSON assets by key.
//
// Every operation completes on a later frame (CompletionFrames() frames after the call, 1 by default),
// never inside the call: an instance does not exist before then. Failures (an unknown reference, a
// parent destroyed meanwhile, a builder that threw, a missing asset) are logged and leave the handle
// Failed with the reason in Error(). Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include <Engine/Assets/AssetReference.h>
#include <Engine/Assets/AsyncOperationHandle.h>
#include <Engine/Assets/Resources.h>

namespace Engine {

class GameObject;
class Transform;

class Addressables {
public:
    // Builds the referenced template under `parent` (the active scene's root when null). The template's
    // root pose is local to the parent, or a world pose with `instantiateInWorldSpace`.
    static AsyncOperationHandle<GameObject> InstantiateAsync(const AssetReference& reference,
                                                             Transform* parent = nullptr,
                                                             bool instantiateInWorldSpace = false);

    // Resources::Load<T>(key), completing on a later frame.
    template <class T>
    static AsyncOperationHandle<T> LoadAssetAsync(std::string_view key);

    // Destroys the object and releases its handle when this loader made it (true); any other object,
    // a scene-placed one for instance, is left alone (false).
    static bool ReleaseInstance(GameObject& instance);

    // Releases the handle and every copy of it: an instance it made is destroyed, a loaded asset is no
    // longer held, and an operation still running completes as Failed without making anything.
    template <class T>
    static void Release(const AsyncOperationHandle<T>& handle) {
        ReleaseOperation(handle.Operation().get());
    }

    // Frames between a call and its completion (at least 1).
    static void SetCompletionFrames(int frames);
    static int CompletionFrames();

private:
    static void ReleaseOperation(Detail::AssetOperation* operation);
};

namespace Detail {

template <class T>
class LoadOperation final : public TypedOperation<T> {
public:
    explicit LoadOperation(std::string key) : key_(std::move(key)) {}
    void Execute() override {
        this->result = Resources::Load<T>(key_);
        if (this->result)
            this->Succeed();
        else
            FailLoad(*this, key_);
    }
    void Release() override {
        this->result.reset();
        TypedOperation<T>::Release();
    }

private:
    std::string key_;
};

// Logs and fails a load whose asset could not be had.
void FailLoad(AssetOperation& operation, const std::string& key);

}  // namespace Detail

template <class T>
AsyncOperationHandle<T> Addressables::LoadAssetAsync(std::string_view key) {
    auto op = std::make_shared<Detail::LoadOperation<T>>(std::string(key));
    Detail::Schedule(op);
    return AsyncOperationHandle<T>(std::move(op));
}

}  // namespace Engine
