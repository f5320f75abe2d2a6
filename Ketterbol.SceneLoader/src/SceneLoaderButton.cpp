/*
 * Turns a click into one SceneLoaderHelper call. Reload ignores the scene settings; otherwise the
 * scene type decides between the index and the name.
 */
#include <Ketterbol/SceneLoader/SceneLoaderButton.h>

#include <Ketterbol/SceneLoader/SceneLoaderHelper.h>

namespace Ketterbol::SceneLoader {

void SceneLoaderButton::Button_OnClick() {
    GuiButton::Button_OnClick();
    if (behaviour_ == Behaviour::Reload) {
        SceneLoaderHelper::Reload();
    } else if (sceneType_ == SceneType::BuildIndex) {
        SceneLoaderHelper::Load(sceneBuildIndex_);
    } else {
        SceneLoaderHelper::Load(sceneName_);
    }
}

}  // namespace Ketterbol::SceneLoader
