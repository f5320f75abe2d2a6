#pragma once
// Draws the render model with OpenGL 3.3 core (or OpenGL ES 3.0): lit colour shading from the
// directional lights and the ambient colour, alpha-blended transparent draws, and an outline pass.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <Engine/Render/RenderWorld.h>

#include "GlApi.h"

namespace Delve {

class GlRenderer {
public:
    GlRenderer() = default;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;
    // The context must still be current.
    ~GlRenderer();

    // Compiles the shaders; es picks the GLSL ES 3.00 header. On failure the error says why.
    bool Init(bool es, std::string& error);
    void Draw(const Engine::RenderFrame& frame);
    // The back buffer as RGBA rows from the top, alpha forced opaque.
    std::vector<uint8_t> ReadBackBuffer(int width, int height) const;

    std::size_t CachedMeshes() const { return meshes_.size(); }

private:
    struct Program {
        GLuint id = 0;
        GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, ambient = -1, emission = -1,
              lit = -1, lightCount = -1, lightDirection = -1, lightColor = -1, center = -1, viewport = -1,
              width = -1;
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        int uploads = 0;
        uint64_t lastUsed = 0;
        std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // first index, index count
    };

    GpuMesh* Upload(const Engine::Mesh& mesh);
    void DrawItems(const Engine::CameraView& view, const Engine::RenderFrame& frame);
    void DrawOutlines(const Engine::CameraView& view, const Engine::RenderFrame& frame);
    void Release(GpuMesh& m);

    Program lit_;
    Program outline_;
    std::unordered_map<uint64_t, GpuMesh> meshes_;  // by mesh id
    uint64_t frame_ = 0;
    std::vector<float> scratch_;
    std::vector<uint32_t> indexScratch_;
};

}  // namespace Delve
