#pragma once
// A button that reloads the active scene or loads one by build index or by name, through
// SceneLoaderHelper (so with the loader's fades). A click while a change is under way is ignored by
// the loader.
#include <cstdint>
#include <string>

#include <Ketterbol/Gui/GuiButton.h>

namespace Ketterbol::SceneLoader {

class SceneLoaderButton : public Gui::GuiButton {
public:
    enum class Behaviour : int32_t { Reload = 0, Load = 1 };
    enum class SceneType : int32_t { BuildIndex = 0, String = 1 };

    Behaviour GetBehaviour() const { return behaviour_; }
    void SetBehaviour(Behaviour b) { behaviour_ = b; }
    SceneType GetSceneType() const { return sceneType_; }
    void SetSceneType(SceneType t) { sceneType_ = t; }
    int32_t SceneBuildIndex() const { return sceneBuildIndex_; }
    void SetSceneBuildIndex(int32_t index) { sceneBuildIndex_ = index; }
    const std::string& SceneName() const { return sceneName_; }
    void SetSceneName(std::string name) { sceneName_ = std::move(name); }

protected:
    void Button_OnClick() override;

private:
    Behaviour behaviour_ = Behaviour::Reload;
    SceneType sceneType_ = SceneType::BuildIndex;
    int32_t sceneBuildIndex_ = 0;
    std::string sceneName_;
};

}  // namespace Ketterbol::SceneLoader
