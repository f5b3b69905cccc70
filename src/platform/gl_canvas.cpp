#include "platform/gl_canvas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/capabilities.h"
#include "core/fatal.h"
#include "drawing/glyph_cache.h"
#include "drawing/srgb.h"
#include "platform/frame_output.h"
#include "platform/gl_program.h"
#include "platform/gl_texture.h"

namespace {

constexpr const char* VERTEX_SHADER = R"(
in vec2 position;   // window pixels, y down
in vec2 tex_coord;
in vec4 colour;
out vec2 frag_tex_coord;
out vec4 frag_colour;
void main() {
  frag_tex_coord = tex_coord;
  frag_colour = colour;
  gl_Position = clip_position(position);
}
)";

constexpr const char* FRAGMENT_SHADER = R"(
in vec2 frag_tex_coord;
in vec4 frag_colour;
uniform sampler2D tex;
out vec4 out_colour;
void main() { out_colour = texture(tex, frag_tex_coord) * frag_colour; }
)";

constexpr const char* FLAT_FRAGMENT_SHADER = R"(
in vec2 frag_tex_coord;
in vec4 frag_colour;
out vec4 out_colour;
void main() { out_colour = frag_colour; }
)";

// Attribute slots, bound before linking.
constexpr GLuint POSITION_ATTRIBUTE = 0;
constexpr GLuint TEX_COORD_ATTRIBUTE = 1;
constexpr GLuint COLOUR_ATTRIBUTE = 2;
constexpr std::initializer_list<AttributeSlot> ATTRIBUTES = {
    {POSITION_ATTRIBUTE, "position"}, {TEX_COORD_ATTRIBUTE, "tex_coord"},
    {COLOUR_ATTRIBUTE, "colour"}};

// The side of the tiles in which the canvas notes what it has drawn on since
// the last clear (fill_screen's shortcut), window pixels.
constexpr int DRAWN_TILE = 8;

// Where throwaway draws put their triangle: far left of and above any picture.
constexpr float FAR_AWAY = -1e6f;  // window pixels

// A texture of one white pixel, sampled as the glyph pages are: one level,
// filtered linearly. Left bound.
GLuint make_white_pixel() {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  set_texture_sampling();
  set_unpack_state();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  return texture;
}

}  // namespace

GlCanvas::GlCanvas(FramebufferEncoding encoding, Shortcuts shortcuts)
    : flat_(VERTEX_SHADER, FLAT_FRAGMENT_SHADER, ATTRIBUTES),
      shortcuts_(shortcuts == Shortcuts::All) {
  srgb_ = encoding == FramebufferEncoding::Probe ? drawn_framebuffer_is_srgb()
                                                 : encoding == FramebufferEncoding::Srgb;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);

  program_ = build_program(VERTEX_SHADER, FRAGMENT_SHADER, ATTRIBUTES);
  projection_ = projection_uniforms(program_);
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

  white_texture_ = make_white_pixel();

  vertices_.reserve(VERTEX_CAPACITY);
  batch_texture_ = white_texture_;
  warm_up_ = ShaderWarmUp(warm_up_pieces());
}

GlCanvas::~GlCanvas() {
  for (const GlyphPageTexture& page : glyph_pages_) glDeleteTextures(1, &page.texture);
  glDeleteTextures(1, &white_texture_);
  glDeleteBuffers(1, &vertex_buffer_);
  glDeleteVertexArrays(1, &vertex_array_);
  glDeleteProgram(program_);
}

void GlCanvas::expect_drawable(PixelSize drawable) {
  if (drawable_.empty() && !drawable.empty()) picture_ = centred_picture(drawable, view_);
}

WorkMode GlCanvas::work_mode() const {
  return HAS_THREADS ? WorkMode::Thread : WorkMode::Polled;  // a page gives the game one thread
}

void GlCanvas::begin_frame(PixelSize drawable, const PicturePlacement& picture) {
  if (picture.view.width != view_.width || picture.view.height != view_.height || drawn_.tile() != DRAWN_TILE) {
    drawn_ = TileGrid(static_cast<int>(std::ceil(picture.view.width)),
                      static_cast<int>(std::ceil(picture.view.height)), DRAWN_TILE);
  }
  cleared_ = false;
  view_ = picture.view;
  drawable_ = drawable;
  picture_ = picture;
  draw_calls_ = 0;
  triangles_drawn_ = 0;
  vertices_.clear();
  batch_texture_ = white_texture_;
  set_frame_state();
}

void GlCanvas::set_frame_state() {
  glViewport(0, 0, drawable_.width, drawable_.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  cut_to_picture(true);
  glDisable(GL_CULL_FACE);
  gl_fill_polygons();
  glEnable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  direct_writes_ = false;
  set_srgb_writes(srgb_);
  if (flat_located_) {
    glUseProgram(flat_.program());
    set_projection(flat_projection_, drawable_, picture_);
  }
  sectors_.begin_frame(drawable_, picture_);
  glUseProgram(program_);
  set_projection(projection_, drawable_, picture_);
  glBindVertexArray(vertex_array_);
  glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
  glActiveTexture(GL_TEXTURE0);
}

GLuint GlCanvas::flat_program() {
  const GLuint program = flat_.program();
  if (!flat_located_) {
    flat_located_ = true;
    flat_projection_ = projection_uniforms(program);
    glUseProgram(program);
    set_projection(flat_projection_, drawable_, picture_);
  }
  return program;
}

int GlCanvas::programs_built() const {
  return 1 + (flat_.built() ? 1 : 0) + (sectors_.built() ? 1 : 0);
}

std::vector<ShaderWarmUp::Piece> GlCanvas::warm_up_pieces() {
  // Before any frame there is no picture to stay outside of: the programs are
  // built all the same, the throwaway draws left out.
  const auto drawn = [this] { return !drawable_.empty(); };
  std::vector<ShaderWarmUp::Piece> pieces;
  // The title's fade: the flat program, blended (with no shortcuts shapes go
  // through the textured program, which the first frame built).
  if (shortcuts_) {
    for (int i = 0; i < StagedProgram::PIECES; ++i) pieces.push_back([this] { return flat_.step(); });
    pieces.push_back([this, drawn] {
      if (!drawn()) return false;
      set_frame_state();
      throwaway_draw(white_texture_);
      return true;
    });
  }
  // The intro's text: a texture sampled as the glyph pages are, but not the
  // white one, which goes through the flat program.
  pieces.push_back([this, drawn] {
    if (!drawn()) return false;
    const GLuint texture = make_white_pixel();
    set_frame_state();
    throwaway_draw(texture);
    glDeleteTextures(1, &texture);
    return true;
  });
  // The levels: the sector program, with the direct writes of opaque layers, then blended.
  for (int i = 0; i < StagedProgram::PIECES; ++i) pieces.push_back([this] { return sectors_.build_step(); });
  for (const bool direct : {shortcuts_, false}) {
    pieces.push_back([this, drawn, direct] {
      if (!drawn()) return false;
      set_frame_state();
      set_direct_writes(direct);
      sectors_.throwaway_draw();
      set_frame_state();
      return true;
    });
  }
  return pieces;
}

void GlCanvas::throwaway_draw(GLuint texture) {
  batch_texture_ = texture;
  for (int i = 0; i < 3; ++i) {
    vertices_.push_back({FAR_AWAY, FAR_AWAY, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f});
  }
  flush();
  batch_texture_ = white_texture_;
}

void GlCanvas::end_frame() {
  flush();
  set_direct_writes(false);
  draw_calls_last_frame_ = draw_calls_;
  triangles_drawn_last_frame_ = triangles_drawn_;
}

Colour GlCanvas::encode(Colour c) const {
  if (!srgb_) return c;
  const auto linear = [](float v) { return static_cast<float>(srgb_to_linear(v)); };
  return {linear(c.r), linear(c.g), linear(c.b), c.a};
}

void GlCanvas::set_direct_writes(bool on) {
  if (on == direct_writes_) return;
  direct_writes_ = on;
  if (on) {
    glDisable(GL_BLEND);
    set_srgb_writes(false);
  } else {
    glEnable(GL_BLEND);
    set_srgb_writes(srgb_);
  }
}

void GlCanvas::flush() {
  if (holding_images_) {
    release_images();
    return;
  }
  if (vertices_.empty()) return;
  set_direct_writes(false);
  glUseProgram(shortcuts_ && batch_texture_ == white_texture_ ? flat_program() : program_);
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
  if (holding_images_) flush();  // something else is drawn: the images go first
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
  drawn_.mark_box(std::min({px[0], px[1], px[2], px[3]}), std::min({py[0], py[1], py[2], py[3]}),
                  std::max({px[0], px[1], px[2], px[3]}), std::max({py[0], py[1], py[2], py[3]}));
}

void GlCanvas::cut_to_picture(bool on) {
  if (!on) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // Rounded to whole pixels as the rasteriser samples them: a pixel whose
  // centre lies inside the picture belongs to it.
  const double left = std::round(picture_.x);
  const double right = std::round(picture_.x + view_.width * picture_.scale);
  const double top = std::round(picture_.y);
  const double bottom = std::round(picture_.y + view_.height * picture_.scale);
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(left), static_cast<GLint>(drawable_.height - bottom),
            static_cast<GLsizei>(right - left), static_cast<GLsizei>(bottom - top));
}

void GlCanvas::clear(Colour colour) {
  flush();
  set_direct_writes(false);
  cleared_ = true;
  clear_colour_ = colour;
  drawn_.clear();
  holding_images_ = shortcuts_;
  const Colour c = encode(colour);
  glClearColor(c.r, c.g, c.b, c.a);
  cut_to_picture(false);
  glClear(GL_COLOR_BUFFER_BIT);  // the window has no depth or stencil buffer
  cut_to_picture(true);
}

void GlCanvas::fill_screen(Colour colour) {
  if (shortcuts_ && colour.a == 0.0f) return;
  const bool clear_colour = shortcuts_ && cleared_ && colour.r == clear_colour_.r &&
                            colour.g == clear_colour_.g && colour.b == clear_colour_.b;
  if (clear_colour && holding_images_ && !held_images_overlap()) {
    // Over the clear colour, an image blended at alpha x and then the fade
    // at alpha a give alpha x (1 - a) of the image: it is drawn so, and the
    // fade needs no pass of its own.
    for (Vertex& v : vertices_) v.a *= 1.0f - colour.a;
    flush();
    return;
  }
  if (clear_colour) {
    // The clear colour blended over a pixel that holds it leaves the pixel as
    // it is: only what was drawn on since the clear changes (never the bars).
    drawn_.rects(drawn_rects_);
    for (const PixelRect& r : drawn_rects_) {
      fill_rect(Transform::identity(), r.x, r.y, r.width, r.height, colour);
    }
    return;
  }
  cleared_ = false;  // from now on, no pixel need hold the clear colour
  const bool bars = picture_.x != 0.0 || picture_.y != 0.0 ||
                    view_.width * picture_.scale != drawable_.width ||
                    view_.height * picture_.scale != drawable_.height;
  if (!bars) {  // the picture is the screen
    fill_rect(Transform::identity(), 0.0, 0.0, view_.width, view_.height, colour);
    return;
  }
  flush();  // what lies under it stays cut to the picture
  // The drawable's corners in window pixels.
  fill_rect(Transform::identity(), -picture_.x / picture_.scale, -picture_.y / picture_.scale,
            drawable_.width / picture_.scale, drawable_.height / picture_.scale, colour);
  cut_to_picture(false);
  flush();
  cut_to_picture(true);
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
  Vec2 low{1e30f, 1e30f}, high{-1e30f, -1e30f};
  for (std::size_t first = 0; first < count; first += 3) {
    if (vertices_.size() + 3 > VERTEX_CAPACITY) flush();
    for (std::size_t i = first; i < first + 3; ++i) {
      const Vec2 p = t.apply(batch[i]);
      vertices_.push_back({p.x, p.y, 0.5f, 0.5f, c.r, c.g, c.b, c.a});
      low = {std::min(low.x, p.x), std::min(low.y, p.y)};
      high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
  }
  drawn_.mark_box(low.x, low.y, high.x, high.y);
}

std::unique_ptr<LayerMesh> GlCanvas::make_layer_mesh(const LayerMeshData& data) {
  flush();  // the batch's vertex array stays as it was; flush() binds it again anyway
  return sectors_.make_mesh(data);
}

void GlCanvas::layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                          const LayerPlacement& placement, Colour colour) {
  if (!sectors_.made(mesh)) fatal("A layer mesh was drawn that this OpenGL canvas did not make");
  if (part >= mesh.parts().count()) fatal("A layer mesh was drawn with a part it does not have");
  if ((shortcuts_ && colour.a == 0.0f) || !sectors_.shows(t, mesh, part)) return;  // nothing shows
  flush();  // what was drawn before lies under it
  const bool direct = shortcuts_ && colour.a == 1.0f;
  drawn_.mark_all();
  set_direct_writes(direct);
  triangles_drawn_ += sectors_.draw(t, mesh, part, placement, direct && SRGB_FRAMEBUFFER ? colour : encode(colour));
  ++draw_calls_;
}

void GlCanvas::image(const Transform& t, const Texture& texture, double x, double y) {
  const auto* gl_texture = dynamic_cast<const GlTexture*>(&texture);
  if (!gl_texture || &gl_texture->owner() != this) {
    fatal("An image was drawn with a texture that this OpenGL canvas did not make");
  }
  const std::size_t count = 6 * gl_texture->parts().size();
  const bool hold = holding_images_ && vertices_.size() + count <= VERTEX_CAPACITY;
  if (hold) held_calls_.push_back(vertices_.size());
  const auto width = static_cast<float>(texture.width());
  for (const TexturePart& part : gl_texture->parts()) {
    const TextureStrip& strip = gl_texture->strips()[part.strip];
    if (hold && (held_batches_.empty() || held_batches_.back().texture != strip.id)) {
      held_batches_.push_back({strip.id, vertices_.size()});
    }
    if (!hold) prepare(strip.id, 6);
    const PixelRect& r = part.rect;
    const auto v = [&](int row) {
      return static_cast<float>(row - strip.tex_first_row) / static_cast<float>(strip.tex_rows);
    };
    push_quad(t, x + r.x, y + r.y, r.width, r.height, static_cast<float>(r.x) / width, v(r.y),
              static_cast<float>(r.x + r.width) / width, v(r.y + r.height),
              Colour{1.0f, 1.0f, 1.0f, 1.0f});
  }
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

std::unique_ptr<TextureMaking> GlCanvas::start_texture(Image image) {
  if (image.width < 0 || image.height < 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    fatal("A texture was made from an image whose pixels do not match its size");
  }
  if (image.width > max_texture_size_ || image.height > max_texture_size_) {
    fatal("An image of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
          " pixels is larger than the largest texture (" + std::to_string(max_texture_size_) +
          " pixels a side)");
  }
  return std::make_unique<GlTextureMaking>(*this, std::move(image), srgb_, shortcuts_);
}

void GlCanvas::release_images() {
  holding_images_ = false;
  if (!vertices_.empty()) {
    set_direct_writes(false);
    glUseProgram(program_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    for (std::size_t i = 0; i < held_batches_.size(); ++i) {
      const std::size_t end = i + 1 < held_batches_.size() ? held_batches_[i + 1].first : vertices_.size();
      glBindTexture(GL_TEXTURE_2D, held_batches_[i].texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(held_batches_[i].first),
                   static_cast<GLsizei>(end - held_batches_[i].first));
      ++draw_calls_;
      triangles_drawn_ += static_cast<long>((end - held_batches_[i].first) / 3);
    }
  }
  vertices_.clear();
  held_batches_.clear();
  held_calls_.clear();
  batch_texture_ = white_texture_;
}

bool GlCanvas::held_images_overlap() const {
  // The quads' boxes on the screen, in window pixels; each call's own never overlap.
  constexpr std::size_t MOST_QUADS = 1024;  // beyond that, not worth the comparing
  if (vertices_.size() / 6 > MOST_QUADS) return true;
  std::vector<QuadBox>& boxes = held_boxes_;
  boxes.clear();
  std::size_t call = 0;
  for (std::size_t first = 0; first + 6 <= vertices_.size(); first += 6) {
    while (call + 1 < held_calls_.size() && held_calls_[call + 1] <= first) ++call;
    QuadBox box{vertices_[first].x, vertices_[first].y, vertices_[first].x, vertices_[first].y, call};
    for (std::size_t i = first + 1; i < first + 6; ++i) {
      box = {std::min(box.x0, vertices_[i].x), std::min(box.y0, vertices_[i].y),
             std::max(box.x1, vertices_[i].x), std::max(box.y1, vertices_[i].y), call};
    }
    boxes.push_back(box);
  }
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      if (boxes[a].call != boxes[b].call && boxes[a].x0 < boxes[b].x1 && boxes[b].x0 < boxes[a].x1 &&
          boxes[a].y0 < boxes[b].y1 && boxes[b].y0 < boxes[a].y1) {
        return true;
      }
    }
  }
  return false;
}

void GlCanvas::release_texture(GLuint id) {
  if (holding_images_ || id == batch_texture_) {
    flush();
    batch_texture_ = white_texture_;
  }
  glDeleteTextures(1, &id);
}
