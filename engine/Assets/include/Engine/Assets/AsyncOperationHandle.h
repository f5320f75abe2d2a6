#pragma once
// Handles of the asset loader's operations. An operation completes in the update phase of a later frame
// than the one that started it (never inside the call), ahead of the task scheduler, so a routine that
// awaits it resumes in the frame it completes.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>
#include <Engine/Tasks/Awaitables.h>

namespace Engine {

enum class AsyncOperationStatus : uint8_t { None, Succeeded, Failed };

namespace Detail {

class AssetOperation : public AsyncOperation {
public:
    float Progress() const override { return status_ == AsyncOperationStatus::None ? 0.0f : 1.0f; }
    bool IsDone() const override { return status_ != AsyncOperationStatus::None; }
    AsyncOperationStatus Status() const { return status_; }
    const std::string& Error() const { return error_; }
    bool Released() const { return released_; }

    // Run by the loader once the operation is due; sets the status.
    virtual void Execute() = 0;
    // Drops what the operation made or holds; later Execute calls fail.
    virtual void Release() { released_ = true; }

    void Succeed() { status_ = AsyncOperationStatus::Succeeded; }
    void Fail(std::string error) {
        status_ = AsyncOperationStatus::Failed;
        error_ = std::move(error);
    }

    uint64_t dueFrame = 0;

private:
    AsyncOperationStatus status_ = AsyncOperationStatus::None;
    std::string error_;
    bool released_ = false;
};

// An instance is a Ref (it dies with its object); any other asset is shared with the resource cache.
template <class T>
struct AssetResult {
    using Type = std::shared_ptr<T>;
};
template <>
struct AssetResult<GameObject> {
    using Type = Ref<GameObject>;
};

template <class T>
class TypedOperation : public AssetOperation {
public:
    typename AssetResult<T>::Type result{};
};

// Queues the operation on the current runtime's loader, due `Addressables::CompletionFrames()` later.
void Schedule(std::shared_ptr<AssetOperation> operation);

}  // namespace Detail

template <class T>
class AsyncOperationHandle {
public:
    using ResultType = typename Detail::AssetResult<T>::Type;

    AsyncOperationHandle() = default;
    explicit AsyncOperationHandle(std::shared_ptr<Detail::TypedOperation<T>> op) : op_(std::move(op)) {}

    // False for a default handle and once the handle was released.
    bool IsValid() const { return op_ && !op_->Released(); }
    bool IsDone() const { return op_ && op_->IsDone(); }
    AsyncOperationStatus Status() const { return op_ ? op_->Status() : AsyncOperationStatus::None; }
    // Why the operation failed; empty otherwise.
    const std::string& Error() const {
        static const std::string kNone;
        return op_ ? op_->Error() : kNone;
    }
    float PercentComplete() const { return op_ ? op_->Progress() : 0.0f; }
    // Null until it succeeded, and after a release.
    ResultType Result() const { return op_ ? op_->result : ResultType{}; }

    // For co_await Await(handle): the operation itself.
    operator std::shared_ptr<AsyncOperation>() const { return op_; }  // NOLINT(google-explicit-constructor)
    const std::shared_ptr<Detail::TypedOperation<T>>& Operation() const { return op_; }

    friend bool operator==(const AsyncOperationHandle& a, const AsyncOperationHandle& b) {
        return a.op_ == b.op_;
    }

private:
    std::shared_ptr<Detail::TypedOperation<T>> op_;
};

}  // namespace Engine
