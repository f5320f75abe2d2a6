#include <Engine/Core/Template.h>
#include <Ketterbol/SceneLoader/SceneLoader.h>

#include <Game/Scenes/BuildList.h>
#include <Game/Screens/GuiNotificationText.h>

namespace Game {

void RegisterGameTemplates() {
    if (!Engine::TemplateRegistry::Contains(Ketterbol::SceneLoader::SceneLoader::kDefaultTemplateName))
        Ketterbol::SceneLoader::SceneLoader::RegisterDefaultTemplate();
    Gui::RegisterDefaultTemplates();
}

}  // namespace Game
