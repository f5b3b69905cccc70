#include "platform/gl_canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>

#include "core/fatal.h"
#include "drawing/glyph_cache.h"

namespace {

constexpr const char* VERTEX_SHADER = R"(#version 150 core
in vec2 position;   // window pixels, y down
in vec2 tex_coord;
in vec4 colour;
uniform vec2 view_size;  // window pixels
out vec2 frag_tex_coord;
out vec4 frag_colour;
void main() {
  frag_tex_coord = tex_coord;
  frag_colour = colour;
  gl_Position = vec4(position.x * 2.0 / view_size.x - 1.0, 1.0 - position.y * 2.0 / view_size.y,
                     0.0, 1.0);
}
)";

constexpr const char* FRAGMENT_SHADER = R"(#version 150 core
in vec2 frag_tex_coord;
in vec4 frag_colour;
uniform sampler2D tex;
out vec4 out_colour;
void main() { out_colour = texture(tex, frag_tex_coord) * frag_colour; }
)";

constexpr const char* FLAT_FRAGMENT_SHADER = R"(#version 150 core
in vec2 frag_tex_coord;
in vec4 frag_colour;
out vec4 out_colour;
void main() { out_colour = frag_colour; }
)";

// A layer mesh's quads: each corner is placed from its ring coordinate and
// direction by the draw's radii and transform, and nudged outward by the
// margin; the fragment shader then keeps what lies inside the sector, whose
// rings and edge directions every corner carries.
constexpr const char* LAYER_VERTEX_SHADER = R"(#version 150 core
in float ring;
in vec2 direction;  // pushed out on the outer corners
in vec2 nudge;      // away from the sector, to be scaled by the margin
in vec2 rings;      // the sector's inner and outer ring coordinates
in vec4 edges;      // unit directions of its first and last edge
uniform vec2 view_size;  // window pixels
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
  vec2 position = vec2(dot(row0, vec3(world, 1.0)), dot(row1, vec3(world, 1.0)));
  gl_Position = vec4(position.x * 2.0 / view_size.x - 1.0, 1.0 - position.y * 2.0 / view_size.y,
                     0.0, 1.0);
}
)";

constexpr const char* LAYER_FRAGMENT_SHADER = R"(#version 150 core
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

// Attribute slots, bound before linking.
constexpr GLuint POSITION_ATTRIBUTE = 0;
constexpr GLuint TEX_COORD_ATTRIBUTE = 1;
constexpr GLuint COLOUR_ATTRIBUTE = 2;
constexpr GLuint RING_ATTRIBUTE = 0;  // layer meshes
constexpr GLuint DIRECTION_ATTRIBUTE = 1;
constexpr GLuint NUDGE_ATTRIBUTE = 2;
constexpr GLuint RINGS_ATTRIBUTE = 3;
constexpr GLuint EDGES_ATTRIBUTE = 4;

constexpr int MAX_STALE_GL_ERRORS = 32;  // bound on draining glGetError before the probe

class GlTexture : public Texture {
 public:
  GlTexture(GlCanvas& owner, GLuint id, int width, int height)
      : Texture(width, height), owner_(owner), id_(id) {}
  ~GlTexture() override { owner_.release_texture(id_); }
  const GlCanvas& owner() const { return owner_; }
  GLuint id() const { return id_; }

 private:
  GlCanvas& owner_;
  GLuint id_;
};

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
  constexpr double FULL_TURN = 2.0 * std::numbers::pi * (1.0 + 1e-6);  // and a rounding
  const double span = static_cast<double>(sector.angle_to) - sector.angle_from;
  if (span > FULL_TURN) fatal("A layer mesh was made with a sector wider than a full turn");
  if (!(span > 0.0) || !(sector.ring_to > sector.ring_from)) return;
  const auto slices = static_cast<int>(std::ceil(span / GlCanvas::MAX_SLICE_ANGLE));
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
  GlLayerMesh(GlCanvas& owner, CoverMesh cover)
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
  const GlCanvas& owner() const { return owner_; }
  GLuint vertex_array() const { return vertex_array_; }

 private:
  GlCanvas& owner_;
  GLuint vertex_array_ = 0;
  GLuint buffer_ = 0;
};

// The standard sRGB decoding curve, one component.
float srgb_to_linear(float c) {
  const double v = c;
  const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  return static_cast<float>(linear);
}

GLuint compile_shader(GLenum kind, const char* source) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    fatal(std::string("Could not compile the drawing shader: ") + log);
  }
  return shader;
}

GLuint build_program(const char* vertex_source, const char* fragment_source) {
  const GLuint vertex = compile_shader(GL_VERTEX_SHADER, vertex_source);
  const GLuint fragment = compile_shader(GL_FRAGMENT_SHADER, fragment_source);
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glBindAttribLocation(program, POSITION_ATTRIBUTE, "position");
  glBindAttribLocation(program, TEX_COORD_ATTRIBUTE, "tex_coord");
  glBindAttribLocation(program, COLOUR_ATTRIBUTE, "colour");
  glBindAttribLocation(program, RING_ATTRIBUTE, "ring");
  glBindAttribLocation(program, DIRECTION_ATTRIBUTE, "direction");
  glBindAttribLocation(program, NUDGE_ATTRIBUTE, "nudge");
  glBindAttribLocation(program, RINGS_ATTRIBUTE, "rings");
  glBindAttribLocation(program, EDGES_ATTRIBUTE, "edges");
  glBindFragDataLocation(program, 0, "out_colour");
  glLinkProgram(program);
  glDeleteShader(vertex);  // flagged; freed with the program
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    fatal(std::string("Could not link the drawing shader: ") + log);
  }
  return program;
}

// Reads the colour encoding of the default framebuffer's back buffer (front
// buffer if single-buffered). Leaves the framebuffer bindings as it found them.
bool default_framebuffer_is_srgb() {
  GLint draw_binding = 0, read_binding = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw_binding);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_binding);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  for (int i = 0; i < MAX_STALE_GL_ERRORS && glGetError() != GL_NO_ERROR; ++i) {
  }
  GLint encoding = GL_LINEAR;
  for (GLenum attachment : {GL_BACK_LEFT, GL_FRONT_LEFT}) {
    GLint value = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &value);
    if (glGetError() == GL_NO_ERROR) {
      encoding = value;
      break;
    }
  }
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw_binding));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read_binding));
  return encoding == GL_SRGB;
}

void set_texture_sampling() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

void set_unpack_state() {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

}  // namespace

GlCanvas::GlCanvas(FramebufferEncoding encoding, Shortcuts shortcuts)
    : shortcuts_(shortcuts == Shortcuts::All) {
  srgb_ = encoding == FramebufferEncoding::Probe ? default_framebuffer_is_srgb()
                                                 : encoding == FramebufferEncoding::Srgb;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);

  if (shortcuts_) {
    flat_program_ = build_program(VERTEX_SHADER, FLAT_FRAGMENT_SHADER);
    flat_view_size_uniform_ = glGetUniformLocation(flat_program_, "view_size");
  }
  program_ = build_program(VERTEX_SHADER, FRAGMENT_SHADER);
  layer_program_ = build_program(LAYER_VERTEX_SHADER, LAYER_FRAGMENT_SHADER);
  layer_uniforms_ = {glGetUniformLocation(layer_program_, "view_size"),
                     glGetUniformLocation(layer_program_, "row0"),
                     glGetUniformLocation(layer_program_, "row1"),
                     glGetUniformLocation(layer_program_, "placement"),
                     glGetUniformLocation(layer_program_, "slack"),
                     glGetUniformLocation(layer_program_, "colour")};
  view_size_uniform_ = glGetUniformLocation(program_, "view_size");
  glUseProgram(program_);
  glUniform1i(glGetUniformLocation(program_, "tex"), 0);

  glGenVertexArrays(1, &vertex_array_);
  glGenBuffers(1, &vertex_buffer_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(POSITION_ATTRIBUTE);
  glVertexAttribPointer(POSITION_ATTRIBUTE, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(TEX_COORD_ATTRIBUTE);
  glVertexAttribPointer(TEX_COORD_ATTRIBUTE, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(COLOUR_ATTRIBUTE);
  glVertexAttribPointer(COLOUR_ATTRIBUTE, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, r)));

  const std::uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_texture_);
  glBindTexture(GL_TEXTURE_2D, white_texture_);
  set_texture_sampling();
  set_unpack_state();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

  vertices_.reserve(VERTEX_CAPACITY);
  batch_texture_ = white_texture_;
}

GlCanvas::~GlCanvas() {
  for (const GlyphPageTexture& page : glyph_pages_) glDeleteTextures(1, &page.texture);
  glDeleteTextures(1, &white_texture_);
  glDeleteBuffers(1, &vertex_buffer_);
  glDeleteVertexArrays(1, &vertex_array_);
  glDeleteProgram(program_);
  glDeleteProgram(layer_program_);
  if (flat_program_ != 0) glDeleteProgram(flat_program_);
}

void GlCanvas::begin_frame(int draw_width, int draw_height, double view_width,
                           double view_height) {
  view_width_ = view_width;
  view_height_ = view_height;
  draw_calls_ = 0;
  triangles_drawn_ = 0;
  vertices_.clear();
  batch_texture_ = white_texture_;

  glViewport(0, 0, draw_width, draw_height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);  // so that clear() reaches depth and stencil
  glStencilMask(~0u);
  direct_writes_ = false;
  if (srgb_) {
    glEnable(GL_FRAMEBUFFER_SRGB);
  } else {
    glDisable(GL_FRAMEBUFFER_SRGB);
  }
  if (flat_program_ != 0) {
    glUseProgram(flat_program_);
    glUniform2f(flat_view_size_uniform_, static_cast<float>(view_width),
                static_cast<float>(view_height));
  }
  glUseProgram(layer_program_);
  glUniform2f(layer_uniforms_.view_size, static_cast<float>(view_width),
              static_cast<float>(view_height));
  glUseProgram(program_);
  glUniform2f(view_size_uniform_, static_cast<float>(view_width), static_cast<float>(view_height));
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glActiveTexture(GL_TEXTURE0);
}

void GlCanvas::end_frame() {
  flush();
  set_direct_writes(false);
  draw_calls_last_frame_ = draw_calls_;
  triangles_drawn_last_frame_ = triangles_drawn_;
}

Colour GlCanvas::encode(Colour c) const {
  if (!srgb_) return c;
  return {srgb_to_linear(c.r), srgb_to_linear(c.g), srgb_to_linear(c.b), c.a};
}

void GlCanvas::set_direct_writes(bool on) {
  if (on == direct_writes_) return;
  direct_writes_ = on;
  if (on) {
    glDisable(GL_BLEND);
    glDisable(GL_FRAMEBUFFER_SRGB);
  } else {
    glEnable(GL_BLEND);
    if (srgb_) glEnable(GL_FRAMEBUFFER_SRGB);
  }
}

void GlCanvas::flush() {
  if (vertices_.empty()) return;
  set_direct_writes(false);
  glUseProgram(flat_program_ != 0 && batch_texture_ == white_texture_ ? flat_program_ : program_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glBindTexture(GL_TEXTURE_2D, batch_texture_);
  // A fresh store every time: the driver can hand out new memory instead of
  // waiting for the previous draw to finish reading the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  ++draw_calls_;
  triangles_drawn_ += static_cast<long>(vertices_.size() / 3);
  vertices_.clear();
}

void GlCanvas::prepare(GLuint texture, std::size_t count) {
  if (texture != batch_texture_ || vertices_.size() + count > VERTEX_CAPACITY) flush();
  batch_texture_ = texture;
}

void GlCanvas::push_quad(const Transform& t, double x, double y, double w, double h, float u0,
                         float v0, float u1, float v1, const Colour& c) {
  double px[4], py[4];
  t.apply(x, y, px[0], py[0]);
  t.apply(x + w, y, px[1], py[1]);
  t.apply(x + w, y + h, px[2], py[2]);
  t.apply(x, y + h, px[3], py[3]);
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {v0, v0, v1, v1};
  for (int i : {0, 1, 2, 0, 2, 3}) {
    vertices_.push_back({static_cast<float>(px[i]), static_cast<float>(py[i]), us[i], vs[i], c.r,
                         c.g, c.b, c.a});
  }
}

void GlCanvas::clear(Colour colour) {
  flush();
  set_direct_writes(false);
  const Colour c = encode(colour);
  glClearColor(c.r, c.g, c.b, c.a);
  glClearDepth(1.0);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlCanvas::fill_rect(const Transform& t, double x, double y, double w, double h,
                         Colour colour) {
  if (shortcuts_ && colour.a == 0.0f) return;
  prepare(white_texture_, 6);
  push_quad(t, x, y, w, h, 0.5f, 0.5f, 0.5f, 0.5f, encode(colour));
}

void GlCanvas::triangle_list(const Transform& t, Colour colour,
                             const std::function<void(const TriangleSink&)>& fill) {
  // The sink captures one pointer, so building the std::function never allocates.
  struct Pass {
    GlCanvas& canvas;
    const Transform& t;
    Colour colour;
  } pass{*this, t, encode(colour)};
  if (shortcuts_ && colour.a == 0.0f) return;
  prepare(white_texture_, 0);
  fill([&pass](std::span<const Vec2> batch) { pass.canvas.push_triangles(pass.t, batch, pass.colour); });
}

void GlCanvas::push_triangles(const Transform& t, std::span<const Vec2> batch, const Colour& c) {
  // Whole triangles only; a stray vertex or two at the end is dropped.
  const std::size_t count = batch.size() - batch.size() % 3;
  for (std::size_t first = 0; first < count; first += 3) {
    if (vertices_.size() + 3 > VERTEX_CAPACITY) flush();
    for (std::size_t i = first; i < first + 3; ++i) {
      const Vec2 p = t.apply(batch[i]);
      vertices_.push_back({p.x, p.y, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
    }
  }
}

std::unique_ptr<LayerMesh> GlCanvas::make_layer_mesh(const LayerMeshData& data) {
  flush();  // the batch's vertex array stays as it was; flush() binds it again anyway
  return std::make_unique<GlLayerMesh>(*this, cover_layer(data));
}

void GlCanvas::layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                          const LayerPlacement& placement, Colour colour) {
  const auto* gl_mesh = dynamic_cast<const GlLayerMesh*>(&mesh);
  if (!gl_mesh || &gl_mesh->owner() != this) {
    fatal("A layer mesh was drawn that this OpenGL canvas did not make");
  }
  if (part >= mesh.parts().count()) fatal("A layer mesh was drawn with a part it does not have");
  const auto count = static_cast<GLsizei>(mesh.parts().size(part));
  // Window pixels per world unit: `most` is at least the transform's largest
  // stretch and `least` at most its smallest, so that the margin reaches a
  // pixel in every direction and the tolerance stays within its fraction of one.
  const double most = std::sqrt(t.m00 * t.m00 + t.m01 * t.m01 + t.m10 * t.m10 + t.m11 * t.m11);
  const double least = std::fabs(t.m00 * t.m11 - t.m01 * t.m10) / most;
  if (count == 0 || (shortcuts_ && colour.a == 0.0f) || !(least > 0.0)) return;  // nothing shows
  flush();  // what was drawn before lies under it
  const bool direct = shortcuts_ && colour.a == 1.0f;
  set_direct_writes(direct);
  const Colour c = direct ? colour : encode(colour);
  glUseProgram(layer_program_);
  glUniform3f(layer_uniforms_.row0, static_cast<float>(t.m00), static_cast<float>(t.m01),
              static_cast<float>(t.m02));
  glUniform3f(layer_uniforms_.row1, static_cast<float>(t.m10), static_cast<float>(t.m11),
              static_cast<float>(t.m12));
  glUniform3f(layer_uniforms_.placement, placement.inner, placement.outer, placement.rings);
  glUniform2f(layer_uniforms_.slack, static_cast<float>(COVER_MARGIN / least),
              static_cast<float>(EDGE_TOLERANCE / most));
  glUniform4f(layer_uniforms_.colour, c.r, c.g, c.b, c.a);
  glBindVertexArray(gl_mesh->vertex_array());
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(mesh.parts().first(part)), count);
  ++draw_calls_;
  triangles_drawn_ += count / 3;
}

void GlCanvas::image(const Transform& t, const Texture& texture, double x, double y) {
  const auto* gl_texture = dynamic_cast<const GlTexture*>(&texture);
  if (!gl_texture || &gl_texture->owner() != this) {
    fatal("An image was drawn with a texture that this OpenGL canvas did not make");
  }
  if (texture.width() == 0 || texture.height() == 0) return;
  prepare(gl_texture->id(), 6);
  push_quad(t, x, y, texture.width(), texture.height(), 0.0f, 0.0f, 1.0f, 1.0f,
            Colour{1.0f, 1.0f, 1.0f, 1.0f});
}

void GlCanvas::glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y, int w,
                     int h, double x, double y, Colour colour) {
  if (w <= 0 || h <= 0 || (shortcuts_ && colour.a == 0.0f)) return;
  const GLuint texture = glyph_page_texture(page);
  prepare(texture, 6);
  constexpr float texel = 1.0f / static_cast<float>(GlyphAtlasPage::SIZE);
  push_quad(t, x, y, w, h, static_cast<float>(src_x) * texel, static_cast<float>(src_y) * texel,
            static_cast<float>(src_x + w) * texel, static_cast<float>(src_y + h) * texel,
            encode(colour));
}

GLuint GlCanvas::glyph_page_texture(const GlyphAtlasPage& page) {
  auto it = std::find_if(glyph_pages_.begin(), glyph_pages_.end(),
                         [&](const GlyphPageTexture& p) { return p.page_id == page.id; });
  if (it == glyph_pages_.end()) {
    GlyphPageTexture entry;
    entry.page_id = page.id;
    glGenTextures(1, &entry.texture);
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    set_texture_sampling();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GlyphAtlasPage::SIZE, GlyphAtlasPage::SIZE, 0,
                 GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glyph_pages_.push_back(entry);
    it = glyph_pages_.end() - 1;
  } else if (it->uploaded && it->version == page.version) {
    return it->texture;
  }
  // White with the coverage as alpha: the tint colour then comes through as is.
  // Vertices already batched with this page only use glyphs that stay where
  // they are, so the new pixels need no flush.
  upload_scratch_.resize(page.alpha.size() * 4);
  for (std::size_t i = 0; i < page.alpha.size(); ++i) {
    upload_scratch_[4 * i + 0] = 255;
    upload_scratch_[4 * i + 1] = 255;
    upload_scratch_[4 * i + 2] = 255;
    upload_scratch_[4 * i + 3] = page.alpha[i];
  }
  glBindTexture(GL_TEXTURE_2D, it->texture);
  set_unpack_state();
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GlyphAtlasPage::SIZE, GlyphAtlasPage::SIZE, GL_RGBA,
                  GL_UNSIGNED_BYTE, upload_scratch_.data());
  it->version = page.version;
  it->uploaded = true;
  return it->texture;
}

std::unique_ptr<Texture> GlCanvas::make_texture(const Image& image) {
  if (image.width < 0 || image.height < 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    fatal("A texture was made from an image whose pixels do not match its size");
  }
  if (image.width > max_texture_size_ || image.height > max_texture_size_) {
    fatal("An image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
          " pixels is larger than the largest texture (" + std::to_string(max_texture_size_) +
          " pixels a side)");
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  set_texture_sampling();
  if (image.width > 0 && image.height > 0) {
    set_unpack_state();
    glTexImage2D(GL_TEXTURE_2D, 0, srgb_ ? GL_SRGB8_ALPHA8 : GL_RGBA8, image.width, image.height,
                 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  }
  return std::make_unique<GlTexture>(*this, id, image.width, image.height);
}

void GlCanvas::release_texture(GLuint id) {
  if (id == batch_texture_) {
    flush();
    batch_texture_ = white_texture_;
  }
  glDeleteTextures(1, &id);
}
