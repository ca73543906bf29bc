/*
 * Keeps GPU copies of meshes and textures in two maps keyed by the asset's address, and checks
 * each request against a weak pointer and a version number. Mesh and Texture create the GL names
 * on first use and call an Upload when the stored version differs from the asset's. Uploads build
 * their data in scratch vectors shared between calls, then hand it to GL, which takes its own
 * copy. ReleaseUnused drops entries whose asset has expired, and the destructor frees whatever is
 * left. The GL context must be current throughout, construction and destruction included.
 */
#include "engine/render/gl/GlResources.h"

#include <cstring>

namespace engine::gl {

namespace {

// Interleaved vertex: position, normal, texture coordinates, colour (8-bit, normalised).
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  std::uint8_t colour[4];
};
// 12 + 12 + 8 + 4 bytes, so there is no padding; sizeof(GpuVertex) is also the stride given to GL.
static_assert(sizeof(GpuVertex) == 36);

// With a buffer bound to GL_ARRAY_BUFFER, GL reads the pointer argument as a byte offset into that
// buffer, and the bound vertex array records both.
void SetAttribute(GLuint index, GLint size, GLenum type, GLboolean normalised, std::size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, normalised, sizeof(GpuVertex), reinterpret_cast<const void*>(offset));
}

// The attributes of a GpuVertex, for the vertex buffer bound now (triangles and edges share it).
void BindVertexLayout() {
  // Locations 0 to 3 must match the layout numbers in kSceneVertex.
  SetAttribute(0, 3, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, position));
  SetAttribute(1, 3, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, normal));
  SetAttribute(2, 2, GL_FLOAT, GL_FALSE, offsetof(GpuVertex, uv));
  // Normalised, so a byte of 255 reaches the shader as 1.0.
  SetAttribute(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(GpuVertex, colour));
}

}  // namespace

// The white pixel stands in where there is no texture: the shaders multiply by the sampled colour,
// so it changes nothing.
GlResources::GlResources() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const std::uint8_t pixel[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

GlResources::~GlResources() {
  for (auto& [key, gpu] : meshes_) Free(gpu);
  for (auto& [key, gpu] : textures_) glDeleteTextures(1, &gpu.id);
  glDeleteTextures(1, &white_);
}

// GL ignores the name 0, so a mesh that never had edges can be freed too. The reset clears the
// versions and names, which makes Mesh build the entry again from the start.
void GlResources::Free(GpuMesh& gpu) {
  glDeleteVertexArrays(1, &gpu.vao);
  glDeleteVertexArrays(1, &gpu.lineVao);
  glDeleteBuffers(1, &gpu.vertexBuffer);
  glDeleteBuffers(1, &gpu.indexBuffer);
  glDeleteBuffers(1, &gpu.lineBuffer);
  gpu = GpuMesh{};
}

// The pointer leads into the map: it survives later insertions, but not the removal of its entry
// by ReleaseUnused. The line fields are current only when withLines is true.
const GpuMesh* GlResources::Mesh(const std::shared_ptr<engine::Mesh>& mesh, bool withLines) {
  if (!mesh || mesh->indices.empty()) return nullptr;
  GpuMesh& gpu = meshes_[mesh.get()];
  // A new mesh at the address of one that is gone starts afresh.
  if (gpu.vao && gpu.source.lock() != mesh) Free(gpu);
  if (!gpu.vao) {
    gpu.source = mesh;
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
  }
  // Triangles go first: Upload fills the vertex buffer that the edges share and resets
  // lineVersion, which then makes the next line rebuild the edges.
  if (gpu.version != mesh->version()) Upload(gpu, *mesh);
  if (withLines && gpu.lineVersion != mesh->version()) UploadLines(gpu, *mesh);
  return &gpu;
}

void GlResources::Upload(GpuMesh& gpu, const engine::Mesh& mesh) {
  const std::size_t n = mesh.positions.size();
  vertexScratch_.resize(n * sizeof(GpuVertex));
  for (std::size_t i = 0; i < n; ++i) {
    GpuVertex v;
    const Vec3 p = mesh.positions[i];
    // Normals, texture coordinates and colours may be shorter than the positions; the vertices
    // left over get an upward normal, zero coordinates and white.
    const Vec3 normal = i < mesh.normals.size() ? mesh.normals[i] : kWorldUp;
    const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0.0f);
    const Colour32 c = i < mesh.colours.size() ? mesh.colours[i] : Colour32{255, 255, 255, 255};
    v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
    v.normal[0] = normal.x, v.normal[1] = normal.y, v.normal[2] = normal.z;
    v.uv[0] = uv.x, v.uv[1] = uv.y;
    v.colour[0] = c.r, v.colour[1] = c.g, v.colour[2] = c.b, v.colour[3] = c.a;
    std::memcpy(vertexScratch_.data() + i * sizeof(GpuVertex), &v, sizeof v);
  }
  // Indices past the vertices would read outside the buffer: such triangles are dropped.
  indexScratch_.clear();
  // One or two indices left over at the end are ignored: 7 indices give the triangles at 0 and 3,
  // and stop at 6 because 8 < 7 fails.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a < n && b < n && c < n) indexScratch_.insert(indexScratch_.end(), {a, b, c});
  }
  // The vertex array is bound first because it records the element buffer binding as well as the
  // attributes.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexScratch_.size()), vertexScratch_.data(), GL_STATIC_DRAW);
  BindVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  // Counts only the indices kept, so it can be 0 even for a mesh that has indices.
  gpu.indexCount = static_cast<GLsizei>(indexScratch_.size());
  gpu.version = mesh.version();
  gpu.lineVersion = 0;  // the edges follow the triangles
}

// Turns each triangle 0, 1, 2 into the pairs 0-1, 1-2, 2-0, so an edge shared by two triangles is
// there twice. It skips the same triangles as Upload, and relies on Upload having filled the
// vertex buffer.
void GlResources::UploadLines(GpuMesh& gpu, const engine::Mesh& mesh) {
  const std::size_t n = mesh.positions.size();
  indexScratch_.clear();
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a < n && b < n && c < n) indexScratch_.insert(indexScratch_.end(), {a, b, b, c, c, a});
  }
  if (!gpu.lineVao) {
    glGenVertexArrays(1, &gpu.lineVao);
    glGenBuffers(1, &gpu.lineBuffer);
  }
  glBindVertexArray(gpu.lineVao);
  // No second copy of the vertices: Upload refills this buffer under the same name, so the line
  // vertex array stays valid when the mesh changes.
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  BindVertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.lineBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(std::uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  gpu.lineIndexCount = static_cast<GLsizei>(indexScratch_.size());
  gpu.lineVersion = mesh.version();
}

GLuint GlResources::Texture(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return white_;
  GpuTexture& gpu = textures_[texture.get()];
  // The address may now belong to a different texture; the old name goes, and the cleared version
  // leads to a new upload.
  if (gpu.id && gpu.source.lock() != texture) {
    glDeleteTextures(1, &gpu.id);
    gpu = GpuTexture{};
  }
  if (!gpu.id) {
    gpu.source = texture;
    glGenTextures(1, &gpu.id);
  }
  if (gpu.version != texture->version()) Upload(gpu, *texture);
  return gpu.id;
}

void GlResources::Upload(GpuTexture& gpu, const engine::Texture& texture) {
  const int w = texture.width(), h = texture.height();
  // Texture rows start at the top; GL's first row is v = 0, the bottom.
  pixelScratch_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  const std::vector<Colour32>& pixels = texture.pixels();
  for (int y = 0; y < h; ++y) {
    // With h = 4, row 0 lands in row 3 and row 3 in row 0. The pixel vector must hold w * h
    // entries.
    std::memcpy(pixelScratch_.data() + static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w),
                pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w),
                static_cast<std::size_t>(w) * sizeof(Colour32));
  }
  glBindTexture(GL_TEXTURE_2D, gpu.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixelScratch_.data());
  const bool point = texture.filter == engine::Texture::Filter::Point;
  GLint minFilter = point ? GL_NEAREST : GL_LINEAR;
  if (texture.mipmaps) {
    // Has to follow glTexImage2D, since the smaller levels are computed from level 0.
    glGenerateMipmap(GL_TEXTURE_2D);
    minFilter = point ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
  }
  // Set even without mipmaps, because GL's default filter expects them and a larger texture would
  // count as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = texture.wrap == engine::Texture::Wrap::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Filter, wrap and mipmaps are read only during an upload, so changing them shows only once the
  // version differs.
  gpu.version = texture.version();
}

// GpuMesh and GpuTexture have no destructor that frees GL names, so these are deleted before the
// entry is erased. erase returns the next iterator, which is why only the other branch advances.
void GlResources::ReleaseUnused() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (it->second.source.expired()) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine::gl
