#include "platform/gl_sectors.h"

#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

#include "core/fatal.h"

namespace {

// A layer mesh's quads: each corner is placed from its ring coordinate and
// direction by the draw's radii and transform, and nudged outward by the
// margin; the fragment shader then keeps what lies inside the sector, whose
// rings and edge directions every corner carries.
constexpr const char* VERTEX_SHADER = R"(
in float ring;
in vec2 direction;  // pushed out on the outer corners
in vec2 nudge;      // away from the sector, to be scaled by the margin
in vec2 rings;      // the sector's inner and outer ring coordinates
in vec4 edges;      // unit directions of its first and last edge
uniform vec3 row0;       // transform to window pixels, first row
uniform vec3 row1;       // second row
uniform vec3 placement;  // inner radius, outer radius, ring count
uniform vec2 slack;      // world units: the quads' margin, the edges' tolerance
out vec2 world;
flat out vec2 radii_squared;
flat out vec4 edge_directions;
float radius_at(float r) { return placement.x + r * (placement.y - placement.x) / placement.z; }
void main() {
  world = radius_at(ring) * direction + slack.x * nudge;
  float a = radius_at(rings.x);
  float b = radius_at(rings.y);
  float near = max(min(a, b) - slack.y, 0.0);
  float far = max(a, b) + slack.y;
  radii_squared = vec2(near * near, far * far);
  edge_directions = edges;
  gl_Position = clip_position(vec2(dot(row0, vec3(world, 1.0)), dot(row1, vec3(world, 1.0))));
}
)";

constexpr const char* FRAGMENT_SHADER = R"(
in vec2 world;
flat in vec2 radii_squared;
flat in vec4 edge_directions;
uniform vec2 slack;
uniform vec4 colour;
out vec4 out_colour;
void main() {
  float rr = dot(world, world);
  if (rr < radii_squared.x || rr > radii_squared.y) discard;
  if (edge_directions.x * world.y - edge_directions.y * world.x < -slack.y) discard;
  if (edge_directions.z * world.y - edge_directions.w * world.x > slack.y) discard;
  out_colour = colour;
}
)";

constexpr GLuint RING_ATTRIBUTE = 0;
constexpr GLuint DIRECTION_ATTRIBUTE = 1;
constexpr GLuint NUDGE_ATTRIBUTE = 2;
constexpr GLuint RINGS_ATTRIBUTE = 3;
constexpr GLuint EDGES_ATTRIBUTE = 4;

// One corner of the quad that covers a slice of a sector.
struct CoverVertex {
  float ring;                  // the slice's inner or outer ring coordinate
  float dir_x, dir_y;          // the corner's direction, pushed out on the outer arc
  float nudge_x, nudge_y;      // outward from the slice at this corner
  float ring_from, ring_to;    // the sector's, on every corner
  float from_x, from_y, to_x, to_y;  // the slice's edge directions, on every corner
};

// The quads of one sector, two triangles a slice, appended to `out`. A
// sector with nothing inside adds none.
void cover_sector(const LayerSector& sector, std::vector<CoverVertex>& out) {
  constexpr double WIDEST_SECTOR = 2.0 * std::numbers::pi * (1.0 + 1e-6);  // a full turn, and a rounding
  const double span = static_cast<double>(sector.angle_to) - sector.angle_from;
  if (span > WIDEST_SECTOR) fatal("A layer mesh was made with a sector wider than a full turn");
  if (!(span > 0.0) || !(sector.ring_to > sector.ring_from)) return;
  const auto slices = static_cast<int>(std::ceil(span / GlSectorRenderer::MAX_SLICE_ANGLE));
  // The outer side of a slice's quad touches the arc at its middle.
  const auto push_out = static_cast<float>(1.0 / std::cos(span / slices / 2.0));
  const auto angle = [&](int i) {
    if (i == 0) return sector.angle_from;
    if (i == slices) return sector.angle_to;
    return static_cast<float>(sector.angle_from + span * i / slices);
  };
  float c0 = std::cos(angle(0)), s0 = std::sin(angle(0));
  for (int i = 1; i <= slices; ++i) {
    const float c1 = std::cos(angle(i)), s1 = std::sin(angle(i));
    const auto corner = [&](bool outer, bool last) {
      const float c = last ? c1 : c0, s = last ? s1 : s0;
      const float radial = outer ? 1.0f : -1.0f, along = last ? 1.0f : -1.0f;
      const float push = outer ? push_out : 1.0f;
      return CoverVertex{outer ? sector.ring_to : sector.ring_from,
                         c * push, s * push,
                         radial * c - along * s, radial * s + along * c,
                         sector.ring_from, sector.ring_to,
                         c0, s0, c1, s1};
    };
    const CoverVertex in0 = corner(false, false), in1 = corner(false, true);
    const CoverVertex out0 = corner(true, false), out1 = corner(true, true);
    out.insert(out.end(), {in0, out0, out1, in0, out1, in1});
    c0 = c1;
    s0 = s1;
  }
}

// The quads of every sector of `data`, part by part.
struct CoverMesh {
  std::vector<CoverVertex> vertices;
  MeshParts parts;  // in vertices
};

CoverMesh cover_layer(const LayerMeshData& data) {
  CoverMesh cover;
  for (std::size_t part = 0; part < data.parts.count(); ++part) {
    const std::size_t first = data.parts.first(part);
    for (std::size_t i = first; i < first + data.parts.size(part); ++i) {
      cover_sector(data.sectors[i], cover.vertices);
    }
    cover.parts.ends.push_back(cover.vertices.size());
  }
  return cover;
}

// A layer mesh in a GL buffer of its own, with the vertex array that reads it.
// Its parts count vertices.
class GlLayerMesh : public LayerMesh {
 public:
  GlLayerMesh(const GlSectorRenderer& owner, CoverMesh cover)
      : LayerMesh(std::move(cover.parts)), owner_(owner) {
    const std::vector<CoverVertex>& vertices = cover.vertices;
    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(CoverVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    const auto attribute = [](GLuint slot, GLint size, std::size_t offset) {
      glEnableVertexAttribArray(slot);
      glVertexAttribPointer(slot, size, GL_FLOAT, GL_FALSE, sizeof(CoverVertex),
                            reinterpret_cast<const void*>(offset));
    };
    attribute(RING_ATTRIBUTE, 1, offsetof(CoverVertex, ring));
    attribute(DIRECTION_ATTRIBUTE, 2, offsetof(CoverVertex, dir_x));
    attribute(NUDGE_ATTRIBUTE, 2, offsetof(CoverVertex, nudge_x));
    attribute(RINGS_ATTRIBUTE, 2, offsetof(CoverVertex, ring_from));
    attribute(EDGES_ATTRIBUTE, 4, offsetof(CoverVertex, from_x));
  }
  ~GlLayerMesh() override {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
  }
  const GlSectorRenderer& owner() const { return owner_; }
  GLuint vertex_array() const { return vertex_array_; }

 private:
  const GlSectorRenderer& owner_;
  GLuint vertex_array_ = 0;
  GLuint buffer_ = 0;
};

}  // namespace

GlSectorRenderer::GlSectorRenderer()
    : program_(VERTEX_SHADER, FRAGMENT_SHADER,
               {{RING_ATTRIBUTE, "ring"},
                {DIRECTION_ATTRIBUTE, "direction"},
                {NUDGE_ATTRIBUTE, "nudge"},
                {RINGS_ATTRIBUTE, "rings"},
                {EDGES_ATTRIBUTE, "edges"}}) {}

GlSectorRenderer::~GlSectorRenderer() = default;

void GlSectorRenderer::use_program() {
  const GLuint program = program_.program();
  glUseProgram(program);
  if (!located_) {
    located_ = true;
    projection_ = projection_uniforms(program);
    uniforms_ = {glGetUniformLocation(program, "row0"), glGetUniformLocation(program, "row1"),
                 glGetUniformLocation(program, "placement"),
                 glGetUniformLocation(program, "slack"), glGetUniformLocation(program, "colour")};
    set_projection(projection_, drawable_, picture_);
  }
}

std::unique_ptr<LayerMesh> GlSectorRenderer::make_mesh(const LayerMeshData& data) {
  return std::make_unique<GlLayerMesh>(*this, cover_layer(data));
}

bool GlSectorRenderer::made(const LayerMesh& mesh) const {
  const auto* gl_mesh = dynamic_cast<const GlLayerMesh*>(&mesh);
  return gl_mesh != nullptr && &gl_mesh->owner() == this;
}

void GlSectorRenderer::begin_frame(PixelSize drawable, const PicturePlacement& picture) {
  scale_ = picture.scale;
  drawable_ = drawable;
  picture_ = picture;
  if (!located_) return;  // set when the program is first used
  glUseProgram(program_.program());
  set_projection(projection_, drawable, picture);
}

GlSectorRenderer::Stretch GlSectorRenderer::stretch(const Transform& t) const {
  const double most =
      scale_ * std::sqrt(t.m00 * t.m00 + t.m01 * t.m01 + t.m10 * t.m10 + t.m11 * t.m11);
  return {most, most > 0.0 ? scale_ * scale_ * std::fabs(t.m00 * t.m11 - t.m01 * t.m10) / most
                           : 0.0};
}

bool GlSectorRenderer::shows(const Transform& t, const LayerMesh& mesh, std::size_t part) const {
  return mesh.parts().size(part) > 0 && stretch(t).least > 0.0;
}

long GlSectorRenderer::draw(const Transform& t, const LayerMesh& mesh, std::size_t part,
                            const LayerPlacement& placement, const Colour& encoded) {
  if (!shows(t, mesh, part)) return 0;
  const auto& gl_mesh = static_cast<const GlLayerMesh&>(mesh);
  const auto count = static_cast<GLsizei>(mesh.parts().size(part));
  const Stretch pixels = stretch(t);
  use_program();
  glUniform3f(uniforms_.row0, static_cast<float>(t.m00), static_cast<float>(t.m01),
              static_cast<float>(t.m02));
  glUniform3f(uniforms_.row1, static_cast<float>(t.m10), static_cast<float>(t.m11),
              static_cast<float>(t.m12));
  glUniform3f(uniforms_.placement, placement.inner, placement.outer, placement.rings);
  glUniform2f(uniforms_.slack, static_cast<float>(COVER_MARGIN / pixels.least),
              static_cast<float>(EDGE_TOLERANCE / pixels.most));
  glUniform4f(uniforms_.colour, encoded.r, encoded.g, encoded.b, encoded.a);
  glBindVertexArray(gl_mesh.vertex_array());
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(mesh.parts().first(part)), count);
  return count / 3;
}

void GlSectorRenderer::throwaway_draw() {
  if (!throwaway_mesh_) {
    LayerMeshData data;
    data.sectors.push_back(LayerSector{0, 1, 0.0f, 1.0f});
    data.parts.ends.push_back(1);
    throwaway_mesh_ = make_mesh(data);
  }
  // A layer of radius 1 placed a million window pixels left of the picture.
  constexpr double FAR_AWAY = -1e6;  // window pixels
  const Transform far_away{1.0, 0.0, FAR_AWAY, 0.0, 1.0, 0.0};
  draw(far_away, *throwaway_mesh_, 0, LayerPlacement{0.5f, 1.0f, 1.0f}, Colour{});
}
