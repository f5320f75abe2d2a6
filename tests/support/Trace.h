/*
 * Turns a component's callbacks into "label.hook" lines, so a test can compare call order with a
 * plain list. Recorders built on one trace append to the same list as the hooks fire, which shows
 * how several components interleave.
 */
#pragma once
// A component that records its hooks into a shared trace, for lifecycle tests.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <Engine/Core/Core.h>

namespace TestSupport {

struct Trace {
    std::vector<std::string> lines;
    void Add(const std::string& who, const char* hook) { lines.push_back(who + "." + hook); }
    // Leaves the list empty, so the next call returns just the lines added since this one.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class Recorder : public Engine::Behaviour {
public:
    Recorder(Trace& trace, std::string label, int order = 0)
        : trace_(trace), label_(std::move(label)), order_(order) {}
    int ExecutionOrder() const override { return order_; }
    // Optional actions run inside a hook, to test re-entrancy.
    std::function<void(Recorder&)> onAwake, onEnable, onStart, onUpdate, onDisable, onDestroy;
    // False silences the three update hooks only; onUpdate still runs.
    bool recordPhases = true;

protected:
    void Awake() override { Hook("Awake", onAwake); }
    void OnEnable() override { Hook("OnEnable", onEnable); }
    void Start() override { Hook("Start", onStart); }
    void FixedUpdate() override {
        if (recordPhases) trace_.Add(label_, "FixedUpdate");
    }
    void Update() override {
        if (recordPhases) trace_.Add(label_, "Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        if (recordPhases) trace_.Add(label_, "LateUpdate");
    }
    void OnDisable() override { Hook("OnDisable", onDisable); }
    void OnDestroy() override { Hook("OnDestroy", onDestroy); }
    void OnApplicationPause(bool p) override { trace_.Add(label_, p ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationFocus(bool f) override { trace_.Add(label_, f ? "Focus(true)" : "Focus(false)"); }
    void OnApplicationQuit() override { trace_.Add(label_, "Quit"); }

private:
    // The line goes in before the action runs, so hooks the action triggers are listed after it:
    // "a.Awake" precedes whatever onAwake sets off.
    void Hook(const char* name, const std::function<void(Recorder&)>& action) {
        trace_.Add(label_, name);
        if (action) action(*this);
    }
    // Held by reference: the trace must outlive the recorder, whose OnDestroy still writes to it.
    Trace& trace_;
    std::string label_;
    int order_;
};

}  // namespace TestSupport
