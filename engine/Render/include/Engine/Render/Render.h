#pragma once
// The render model in one include.
#include <Engine/Render/Camera.h>
#include <Engine/Render/CameraShake.h>
#include <Engine/Render/Gradient.h>
#include <Engine/Render/Light.h>
#include <Engine/Render/Material.h>
#include <Engine/Render/Mesh.h>
#include <Engine/Render/Outline.h>
#include <Engine/Render/RenderWorld.h>
#include <Engine/Render/Renderer.h>
#include <Engine/Render/WorldText.h>
