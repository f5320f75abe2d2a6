#pragma once
// Base of a saved record: a lazily loaded per-type instance in a file of its own, written whenever the
// application is paused, loses focus or quits (once the record has been used in the run).
//
// A record is a few lines:
//   class DataCurrency : public Ketterbol::Data::DataBlock<DataCurrency> {
//   public:
//       static constexpr std::string_view kShortName = "DataCurrency";
//       static constexpr std::string_view kQualifiedName = "Game.DataCurrency";   // its file name
//       std::shared_ptr<Ketterbol::Core::KtValue<double>> Coin;                   // saved members...
//       template <class V> void VisitMembers(V& v) { v(Coin); }                   // ...in file order
//   protected:
//       void Init() override {
//           DataBlock::Init();
//           if (!Coin) Coin = Ketterbol::Core::KtValue<double>::Make(0);          // fill what is absent
//       }
//   };
// The constructor sets no saved member: a member missing from an older file reads as absent or zero,
// and Init fills it.
#include <memory>
#include <string_view>

#include <Engine/Core/Runtime.h>
#include <Engine/Events/Event.h>
#include <Ketterbol/Core/MonoCallback.h>
#include <Ketterbol/Data/DataFileHandler.h>

namespace Ketterbol::Data {

template <class T>
class DataBlock {
public:
    DataBlock() = default;
    DataBlock(const DataBlock&) = delete;
    DataBlock& operator=(const DataBlock&) = delete;
    virtual ~DataBlock() = default;

    // Loaded from its file on first use, or made fresh; valid until Delete.
    static T& Instance() {
        Holder& holder = Slots();
        std::shared_ptr<T>& slot = holder.record;
        if (!slot) {
            std::shared_ptr<T> loaded = DataFileHandler::LoadFromDevice<T>(T::kQualifiedName);
            holder.fresh = !loaded;
            if (!loaded) loaded = std::make_shared<T>();
            // Kept before Init so an Init that reaches Instance again finds this record, not a new one.
            slot = loaded;
            static_cast<DataBlock&>(*loaded).Init();
        }
        return *slot;
    }

    static void Save() { DataFileHandler::SaveToDevice(Instance(), T::kQualifiedName); }

    // Forgets the record and deletes its file; the next Instance is a fresh record.
    static void Delete() {
        Slot().reset();
        DataFileHandler::DeleteInDevice(T::kQualifiedName);
    }

    static bool IsLoaded() { return Slot() != nullptr; }
    // The record in use was made new because its file was missing or unreadable (loads it first).
    static bool IsFresh() {
        Instance();
        return Slots().fresh;
    }

protected:
    // Subscribes the save moments. Overrides call the base first, then fill absent members.
    virtual void Init() {
        // None once the dispatcher is gone at shutdown: nothing left to subscribe to.
        Core::MonoCallback* callback = Core::MonoCallback::SafeInstance();
        if (!callback) return;
        // The handlers capture nothing of this object: after a Delete they save the current record.
        callback->EventApplicationPause.Add(Engine::HandlerKey{this, &kPauseKey}, [](bool pauseStatus) {
            if (pauseStatus) Save();
        });
        callback->EventApplicationFocus.Add(Engine::HandlerKey{this, &kFocusKey}, [](bool hasFocus) {
            if (!hasFocus) Save();
        });
        callback->EventApplicationQuit.Add(Engine::HandlerKey{this, &kQuitKey}, [] { Save(); });
    }

private:
    struct Holder {
        std::shared_ptr<T> record;
        bool fresh = false;
    };
    static Holder& Slots() { return Engine::Runtime::Current().Service<Holder>(); }
    static std::shared_ptr<T>& Slot() { return Slots().record; }

    static inline const char kPauseKey{};
    static inline const char kFocusKey{};
    static inline const char kQuitKey{};
};

}  // namespace Ketterbol::Data
