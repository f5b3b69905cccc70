#include "app.h"

#include "drawing/glyph_cache.h"
#include "platform/gl_canvas.h"
#include "platform/sound_system.h"

App::App()
    : canvas_(std::make_unique<GlCanvas>()),
      frames_{FrameRecord(WINDOW_SIZE, WINDOW_SIZE), FrameRecord(WINDOW_SIZE, WINDOW_SIZE)} {}

App::~App() = default;

void App::run(Window& window, RunObserver* observer) {
  // The sound system stops however the run ends, a fatal error included.
  struct StopOnExit {
    App& app;
    ~StopOnExit() { app.stop(); }
  } stop_on_exit{*this};
  canvas_->expect_drawable(window.drawable_size());  // the first frame's images are made for it
  start();
  loop(window, observer);
}

void App::start() {
  start_sound_system(SOUND_CHANNELS);
  glyphs_ = GlyphCache::open(FONT_FILE);  // a missing font is tolerated: no text
  for (const SoundFile& file : SOUND_FILES) bind_sound(file.sound, file.path);
  set_music_volume(1.0f);
  game_.enter(keys_, *canvas_);
}

void App::loop(Window& window, RunObserver* observer) {
  window_ = &window;
  observer_ = observer;
  // A controller button takes its meaning from the phase current when it goes down.
  window.set_pad_mode(game_.pad_mode());
  run_window_loop(this);
  window_ = nullptr;
  observer_ = nullptr;
}

void App::on_key(const KeyEvent& event) { handle_key(keys_, event.key, event.down); }

void App::on_update(double dt) {
  if (observer_ != nullptr) step_started_ = monotonic_now();
  update(dt);
  age_keys(keys_);
  window_->set_pad_mode(game_.pad_mode());
  if (observer_ != nullptr) observer_->updated(game_, step_started_);
}

bool App::on_render(PixelSize drawable, PixelSize, bool damaged) {
  if (observer_ != nullptr) step_started_ = monotonic_now();
  return render(drawable, damaged);
}

void App::after_render(bool shown) {
  if (observer_ != nullptr) observer_->rendered(game_, step_started_, shown);
}

// A page's WebGL context is lost: the game, which holds textures and meshes,
// and the canvas go with it. Their OpenGL calls do nothing on a lost context.
void App::on_graphics_lost() {
  game_ = Game();
  canvas_.reset();
  shown_valid_ = false;
}

// It is back, empty: a new canvas, and the game from the title, whose images
// are decoded anew. The sound and the keys held go on.
void App::on_graphics_restored() {
  canvas_ = std::make_unique<GlCanvas>();
  game_ = Game();
  game_.enter(keys_, *canvas_);
  window_->set_pad_mode(game_.pad_mode());
}

void App::stop() {
  if (sound_system_running()) stop_sound_system();
}

ResourceFactory& App::resources() { return *canvas_; }

const GlCanvas& App::canvas() const { return *canvas_; }

void App::update(double dt) { game_.update(static_cast<float>(dt), keys_, *canvas_); }

bool App::render(PixelSize drawable, bool damaged) {
  // The picture keeps its size in window pixels whatever the window's size;
  // the screen shows it as large as it fits.
  const PicturePlacement picture = centred_picture(drawable, {WINDOW_SIZE, WINDOW_SIZE});
  FrameRecord& frame = frames_[1 - shown_];
  frame.start_frame(picture.view.width, picture.view.height, picture.scale);
  game_.render(frame, glyphs_.get());

  // A drawable of another size (fullscreen on or off) is drawn anew even
  // before its window event comes.
  const bool unchanged = shown_valid_ && !damaged && drawable.width == shown_drawable_.width &&
                         drawable.height == shown_drawable_.height &&
                         frame.same_as(frames_[shown_]);
  // Once the first frame is on screen, each render event does one piece of
  // the work that would otherwise make a later phase's first frame late: ten
  // pieces in all, done within 0.2 s, while Enter even at once is followed by
  // a one-second fade. A piece costs a few milliseconds; the frames of the
  // title that are not drawn again cost nothing else. Whatever is needed
  // before its turn is built where it is needed.
  if (shown_valid_) canvas_->warm_up_step();
  if (unchanged) return false;

  canvas_->begin_frame(drawable, picture);
  frame.replay(*canvas_);
  canvas_->end_frame();
  shown_ = 1 - shown_;
  shown_valid_ = true;
  shown_drawable_ = drawable;
  return true;
}
