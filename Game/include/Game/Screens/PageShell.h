#pragma once
// What the scene code needs to make page templates and page buttons without the framework's page headers:
// a page on a template's root (with its dimming background) and a button that pushes a page.
#include <string>

#include <Engine/Core/GameObject.h>
#include <Engine/Core/Object.h>
#include <Engine/Ui/Selectable.h>

namespace Game {

// Makes `root` a page: its rectangle stretched over the container, a canvas group, the page itself
// (closing on the back action) and the default dimming background, which closes it when clicked.
void MakePage(Engine::GameObject& root);
// A click on `button` closes the page `button` sits in.
void CloseOnClick(Engine::Button& button);
// Clicks on `go`'s button push `page` into page group 0.
void AddPageButton(Engine::GameObject& go, std::string page);

}  // namespace Game
