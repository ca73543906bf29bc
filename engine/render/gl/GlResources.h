#pragma once
// GPU copies of meshes and textures, made when first drawn, made again when the asset's version
// changes, and freed once the asset itself is gone.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/GlApi.h"

#include "engine/core/Mesh.h"
#include "engine/render/Texture.h"

namespace engine::gl {

struct GpuMesh {
  std::weak_ptr<Mesh> source;
  GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
  GLsizei indexCount = 0;
  std::uint64_t version = 0;
  // Triangle edges as line pairs, made when wireframe drawing first asks.
  GLuint lineVao = 0, lineBuffer = 0;
  GLsizei lineIndexCount = 0;
  std::uint64_t lineVersion = 0;
};

struct GpuTexture {
  std::weak_ptr<Texture> source;
  GLuint id = 0;
  std::uint64_t version = 0;
};

class GlResources {
 public:
  GlResources();
  ~GlResources();
  GlResources(const GlResources&) = delete;
  GlResources& operator=(const GlResources&) = delete;

  // Up to date for drawing; nullptr for a mesh without triangles.
  const GpuMesh* Mesh(const std::shared_ptr<engine::Mesh>& mesh, bool withLines);
  // The texture's name, or the white texture for none.
  GLuint Texture(const std::shared_ptr<engine::Texture>& texture);
  GLuint white() const { return white_; }

  // Frees what belongs to assets that no longer exist.
  void ReleaseUnused();
  std::size_t meshCount() const { return meshes_.size(); }
  std::size_t textureCount() const { return textures_.size(); }

 private:
  void Upload(GpuMesh& gpu, const engine::Mesh& mesh);
  void UploadLines(GpuMesh& gpu, const engine::Mesh& mesh);
  void Upload(GpuTexture& gpu, const engine::Texture& texture);
  static void Free(GpuMesh& gpu);

  std::unordered_map<const engine::Mesh*, GpuMesh> meshes_;
  std::unordered_map<const engine::Texture*, GpuTexture> textures_;
  GLuint white_ = 0;
  // Scratch space for uploads, kept so that uploads do not allocate once warmed up.
  std::vector<unsigned char> vertexScratch_;
  std::vector<std::uint32_t> indexScratch_;
  std::vector<Colour32> pixelScratch_;
};

}  // namespace engine::gl
