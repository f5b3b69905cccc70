// The OpenGL 3.2 core renderer behind Canvas. Every shape, image and glyph
// becomes textured, coloured triangles in one vertex format drawn by one
// shader; vertices pile up in a CPU buffer and go to GL in one draw call until
// the texture changes, the buffer is full, the screen is cleared or the frame
// ends. Shapes use a 1x1 white texture, so a run of shapes is one draw call.
//
// Call order: construct with a current GL 3.2 core context (function pointers
// through libepoxy); per frame begin_frame, drawing calls, end_frame; destroy
// before the context and after every texture it made. It draws into whatever
// framebuffer is bound; it does not swap buffers and never prints anything.
//
// Colours are sRGB values and must appear on screen as written. The encoding
// of the default framebuffer is probed once at construction: on an sRGB
// framebuffer, GL_FRAMEBUFFER_SRGB is on, colours are converted to linear
// light on the CPU and images are sRGB textures (so blending happens in linear
// light); on a linear framebuffer colours and images go through unconverted.
// Blending uses straight (not premultiplied) alpha throughout.
//
// Layer meshes (canvas.h) are drawn by the sector renderer (gl_sectors.h):
// each sector cut out of a covering quad by its fragment shader.
//
// Only the textured program, which draws images and glyphs, is built when the
// canvas is made: it is all the title's first frame needs. The flat program
// and the sector program are built when first used or, earlier, by
// warm_up_step, a piece at a time in frames that cost nothing else, together
// with a throwaway draw for each way the game draws: the software rasteriser
// prepares its code for each program and state at its first draw, which
// would otherwise make the first frame of the fade, the intro or a level late
// (shader_warm_up.h).
//
// Images are textures of one size, sampled bilinearly: the game's images come
// in sets for the scale the picture is shown at (drawing/texture_file.h), so
// they are drawn one to one or shrunk a little, and need no smaller copies.
// A texture is made a strip of rows at a time (gl_texture.h), so that even a
// large one never holds up a frame.
//
// A frame is drawn into the whole drawable (the window's framebuffer); the
// game's picture, in window pixels, lands where begin_frame's placement puts
// it, scaled to framebuffer pixels, and everything but clear and fill_screen
// is cut to it (the scissor test), so nothing spills into the bars beside it.
//
// Shortcuts that leave every pixel as it would be (with a software rasteriser
// every triangle and every fragment costs CPU):
//   - shapes, triangles, layer meshes and glyphs of alpha 0 are not drawn:
//     with this blend they leave every pixel as it was (the screen fade while
//     no fade runs, the invisible goals);
//   - shapes are drawn by a second shader that leaves out the lookup in the
//     white texture, which only ever multiplied the colour by exactly 1;
//   - of an image, only the tiles that hold a pixel that is not fully
//     transparent, or lie within a pixel of one, are drawn: the rest would
//     blend to nothing however it is filtered (drawing/image_cover.h); the
//     title is transparent over most of the window;
//   - the screen fade in the clear colour is blended only over the tiles of
//     the picture drawn on since the clear: over the clear colour it leaves
//     every pixel as it is; and where nothing but images that do not overlap
//     has been drawn since the clear (the title's fade to grey), it is folded
//     into them instead: an image at alpha x under a fade at alpha a shows
//     as the image at alpha x (1 - a) (equal up to rounding, within a step);
//   - opaque layer meshes are written as they are: blending off (with alpha 1
//     the blend gives the source colour exactly) and, on an sRGB framebuffer,
//     the sRGB colour stored directly instead of converted to linear light and
//     encoded back for every pixel; a software rasteriser then need not read,
//     decode, blend and encode every pixel under a layer (most of the window).
// Tests draw with Shortcuts::None to compare against.
#pragma once

#include "platform/gl.h"

#include <cstdint>
#include <vector>

#include "drawing/canvas.h"
#include "drawing/tile_grid.h"
#include "platform/frame_size.h"
#include "platform/gl_program.h"
#include "platform/gl_sectors.h"
#include "platform/shader_warm_up.h"

enum class Shortcuts {
  All,   // as the game draws
  None,  // every call reaches GL as made, through the textured shader
};

enum class FramebufferEncoding {
  Probe,   // ask GL about the default framebuffer's back buffer
  Srgb,    // the target stores sRGB values
  Linear,  // the target stores values as written
};

class GlCanvas : public Canvas, public ResourceFactory {
 public:
  // Vertices buffered before a draw call is forced; a multiple of 3 and of 6,
  // so triangles and quads never straddle a flush. 32 bytes each: 384 KiB.
  static constexpr std::size_t VERTEX_CAPACITY = 12288;

  // Fatal if the textured program's shaders cannot be built (no usable GL 3.2
  // context); the others are fatal in the same way when they are built.
  explicit GlCanvas(FramebufferEncoding encoding = FramebufferEncoding::Probe,
                    Shortcuts shortcuts = Shortcuts::All);
  ~GlCanvas() override;
  GlCanvas(const GlCanvas&) = delete;
  GlCanvas& operator=(const GlCanvas&) = delete;

  // Before the first frame: the drawable it will be drawn on, so that
  // picture_scale() already tells the scale it will be drawn at.
  void expect_drawable(PixelSize drawable);
  // Sets the viewport (the whole drawable), the projection (the picture's
  // window pixels to where it lies in the drawable) and every piece of GL
  // state the drawing relies on.
  void begin_frame(PixelSize drawable, const PicturePlacement& picture);
  // Draws whatever is still buffered.
  void end_frame();
  int draw_calls_last_frame() const { return draw_calls_last_frame_; }
  // Triangles of triangle lists and layer meshes sent in the last frame.
  long triangles_drawn_last_frame() const { return triangles_drawn_last_frame_; }
  bool srgb_framebuffer() const { return srgb_; }

  // One piece of the work that the first frame of each phase would otherwise
  // do: one shader's compile, one link, or one throwaway draw that changes no
  // pixel, in the order the game first needs them (the title's fade, the
  // intro's text, the levels). Returns false once nothing is left. Call it
  // between frames; it leaves the GL state as end_frame does.
  bool warm_up_step() { return warm_up_.step(); }
  // Shader programs built so far, of the three (the textured, the flat and the
  // sector program; two with Shortcuts::None, which uses no flat program).
  int programs_built() const;

  double view_width() const override { return view_.width; }
  double view_height() const override { return view_.height; }
  double pixel_scale() const override { return picture_.scale; }
  void clear(Colour colour) override;
  void fill_screen(Colour colour) override;
  void fill_rect(const Transform& t, double x, double y, double w, double h, Colour colour) override;
  void triangle_list(const Transform& t, Colour colour,
                     const std::function<void(const TriangleSink&)>& fill) override;
  std::unique_ptr<LayerMesh> make_layer_mesh(const LayerMeshData& data) override;
  void layer_mesh(const Transform& t, const LayerMesh& mesh, std::size_t part,
                  const LayerPlacement& placement, Colour colour) override;
  void image(const Transform& t, const Texture& texture, double x, double y) override;
  void glyph(const Transform& t, const GlyphAtlasPage& page, int src_x, int src_y, int w, int h,
             double x, double y, Colour colour) override;
  std::unique_ptr<TextureMaking> start_texture(Image image) override;
  double picture_scale() const override { return picture_.scale; }
  WorkMode work_mode() const override;

  // Called by this canvas's textures when they are dropped.
  void release_texture(GLuint id);

 private:
  struct Vertex {
    float x, y;        // window pixels
    float u, v;        // texture coordinates
    float r, g, b, a;  // colour as the framebuffer wants it (linear on sRGB targets)
  };

  struct GlyphPageTexture {
    int page_id = 0;
    std::uint64_t version = 0;  // page version last uploaded
    GLuint texture = 0;
    bool uploaded = false;      // the texture holds the page's pixels of `version`
  };

  // Colour as written into vertices and the clear colour.
  Colour encode(Colour c) const;
  // Makes room for `count` more vertices drawn with `texture`, flushing first if needed.
  void prepare(GLuint texture, std::size_t count);
  // Pushes a quad of (x, y, w, h) mapped by t, texture rectangle (u0, v0)-(u1, v1).
  void push_quad(const Transform& t, double x, double y, double w, double h, float u0, float v0,
                 float u1, float v1, const Colour& encoded);
  // Pushes whole triangles of `batch` mapped by t, flushing whenever the buffer fills.
  void push_triangles(const Transform& t, std::span<const Vec2> batch, const Colour& encoded);
  void flush();
  // The scissor test on the picture's pixels, or off for the whole drawable.
  void cut_to_picture(bool on);
  // Opaque layer meshes write colours as they are (the shortcut); everything
  // else blends, in linear light on an sRGB framebuffer. Switched only when it changes.
  void set_direct_writes(bool on);
  GLuint glyph_page_texture(const GlyphAtlasPage& page);
  // The flat program, built now if it was not, with its projection set.
  GLuint flat_program();
  // The GL state every frame's drawing relies on, for drawable_ and picture_.
  void set_frame_state();
  // Draws the images held since the clear and stops holding them.
  void release_images();
  // Whether two images held overlap on the screen (boxes around their quads).
  bool held_images_overlap() const;
  // Draws one triangle far outside the picture with `texture` through the
  // program flush() picks for it: no pixel changes.
  void throwaway_draw(GLuint texture);
  // The pieces of warm_up_step, in their order.
  std::vector<ShaderWarmUp::Piece> warm_up_pieces();

  bool srgb_ = false;           // default framebuffer stores sRGB; probed once
  GLint max_texture_size_ = 0;  // pixels a side
  GLuint program_ = 0;          // texture(tex, uv) * colour
  ProjectionUniforms projection_;
  StagedProgram flat_;          // colour alone, for shapes (Shortcuts::All)
  bool flat_located_ = false;   // flat_projection_ looked up
  ProjectionUniforms flat_projection_;
  GlSectorRenderer sectors_;    // layer meshes
  bool direct_writes_ = false;  // blending and sRGB encoding off
  GLuint vertex_array_ = 0;
  GLuint vertex_buffer_ = 0;
  GLuint white_texture_ = 0;    // 1x1 opaque white, for untextured shapes
  std::vector<Vertex> vertices_;  // batched, not yet drawn; capacity VERTEX_CAPACITY
  GLuint batch_texture_ = 0;      // texture of the batched vertices
  std::vector<GlyphPageTexture> glyph_pages_;
  std::vector<std::uint8_t> upload_scratch_;  // RGBA expansion of a glyph page
  ViewSize view_{800.0, 800.0};  // window pixels
  PixelSize drawable_;
  PicturePlacement picture_;
  bool shortcuts_ = true;  // Shortcuts::All
  long triangles_drawn_ = 0;
  long triangles_drawn_last_frame_ = 0;
  int draw_calls_ = 0;
  int draw_calls_last_frame_ = 0;
  ShaderWarmUp warm_up_;
  // What the frame has drawn on since its clear, if it cleared, in window
  // pixels: the screen fade in the clear colour changes nothing else.
  bool cleared_ = false;
  Colour clear_colour_;          // as given to clear()
  TileGrid drawn_;
  std::vector<PixelRect> drawn_rects_;  // made from drawn_, room kept between frames
  // Images drawn since the clear while nothing else has been, held back from
  // GL in vertices_, so that a fade in the clear colour can be folded into
  // them (fill_screen): runs of one texture, and where each image's quads begin.
  struct HeldBatch {
    GLuint texture;
    std::size_t first;  // vertex
  };
  struct QuadBox {
    float x0, y0, x1, y1;  // window pixels
    std::size_t call;      // in held_calls_
  };
  bool holding_images_ = false;
  std::vector<HeldBatch> held_batches_;
  std::vector<std::size_t> held_calls_;
  mutable std::vector<QuadBox> held_boxes_;  // room kept for held_images_overlap
};
