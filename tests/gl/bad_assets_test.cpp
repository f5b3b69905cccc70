// Every required asset file, missing, empty, truncated or replaced by random
// bytes, in a copy of the assets: the game stops with one line on stderr that
// names the file, and status 1, at the moment it loads that file; never a
// crash, a hang, or anything else on the console. A bad font is not an error:
// the game plays on without text, silently. In the place of a sound, an image
// read at the start, a level and the font, also what is no asset at all: a
// named pipe no one writes to, the endless /dev/zero, a 2 GB file. They are
// refused before a byte is read, so the game neither waits for ever nor fills
// its memory, and the line says what the file is.
//
// Each case runs in a child process. Files read at start-up (sounds, title
// textures) are tested on the real game binary. Files read later (levels,
// when the intro ends or a zoom ends; the heart, when the end begins) are
// reached by a child that opens the window and the App as main() does, starts
// it, and plays the game by its committed replays through the App's own Game,
// key map and canvas, printing a fatal error the way main() does.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "app.h"
#include "core/fatal.h"
#include "game/phase.h"
#include "platform/window.h"
#include "../support/child_process.h"
#include "../support/cycle_driver.h"
#include "../support/readable_name.h"

namespace fs = std::filesystem;

namespace {

enum class Damage { Missing, Empty, Truncated, RandomBytes, NamedPipe, EndlessDevice, Huge };
enum class LoadedAt { StartUp, IntroEnd, ZoomEnd, EndEnter, Font };

struct AssetCase {
  const char* file;  // relative to the working directory
  Damage damage;
  LoadedAt loaded_at;
};

const char* damage_name(Damage damage) {
  switch (damage) {
    case Damage::Missing: return "missing";
    case Damage::Empty: return "empty";
    case Damage::Truncated: return "truncated";
    case Damage::RandomBytes: return "random";
    case Damage::NamedPipe: return "a named pipe";
    case Damage::EndlessDevice: return "dev zero";
    case Damage::Huge: return "2 GB";
  }
  return "";
}

void PrintTo(const AssetCase& c, std::ostream* os) {
  *os << fs::path(c.file).filename().string() << ' ' << damage_name(c.damage);
}

std::vector<AssetCase> all_cases() {
  struct File {
    const char* path;
    LoadedAt loaded_at;
  };
  const File files[] = {
      {"assets/audio/chiuss.mp3", LoadedAt::StartUp},
      {"assets/audio/cuack.mp3", LoadedAt::StartUp},
      {"assets/audio/jump.mp3", LoadedAt::StartUp},
      {"assets/audio/jump_2.mp3", LoadedAt::StartUp},
      {"assets/audio/jump_silent.mp3", LoadedAt::StartUp},
      {"assets/audio/riss.mp3", LoadedAt::StartUp},
      {"assets/audio/zoom.mp3", LoadedAt::StartUp},
      {"assets/textures/title.png", LoadedAt::StartUp},
      {"assets/textures/press_enter.png", LoadedAt::StartUp},
      {"assets/levels/level_01.png", LoadedAt::IntroEnd},
      {"assets/levels/level_02.png", LoadedAt::IntroEnd},
      {"assets/levels/level_03.png", LoadedAt::IntroEnd},
      {"assets/levels/level_04.png", LoadedAt::IntroEnd},
      {"assets/levels/level_05.png", LoadedAt::ZoomEnd},
      {"assets/levels/level_06.png", LoadedAt::ZoomEnd},
      {"assets/levels/level_07.png", LoadedAt::ZoomEnd},
      {"assets/levels/level_08.png", LoadedAt::ZoomEnd},
      {"assets/levels/level_09.png", LoadedAt::ZoomEnd},
      {"assets/levels/level_10.png", LoadedAt::ZoomEnd},
      {"assets/textures/heart.png", LoadedAt::EndEnter},
      {"assets/fonts/FiraSans-Regular.ttf", LoadedAt::Font},
  };
  std::vector<AssetCase> cases;
  for (const File& file : files) {
    for (Damage damage : {Damage::Missing, Damage::Empty, Damage::Truncated, Damage::RandomBytes}) {
      cases.push_back({file.path, damage, file.loaded_at});
    }
  }
  const File no_assets_at_all[] = {
      {"assets/audio/chiuss.mp3", LoadedAt::StartUp},
      {"assets/textures/title.png", LoadedAt::StartUp},
      {"assets/levels/level_01.png", LoadedAt::IntroEnd},
      {"assets/fonts/FiraSans-Regular.ttf", LoadedAt::Font},
  };
  for (const File& file : no_assets_at_all) {
    for (Damage damage : {Damage::NamedPipe, Damage::EndlessDevice, Damage::Huge}) {
      cases.push_back({file.path, damage, file.loaded_at});
    }
  }
  return cases;
}

std::vector<char> read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_bytes(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr std::uintmax_t HUGE_FILE_BYTES = std::uintmax_t{2} << 30;

// What the one line says of a file that is no asset at all, or "" for the other damages.
std::string reason_expected(Damage damage) {
  switch (damage) {
    case Damage::NamedPipe: return "not a regular file but a named pipe";
    case Damage::EndlessDevice: return "not a regular file but a device";
    case Damage::Huge: return "the file holds " + std::to_string(HUGE_FILE_BYTES) + " bytes";
    default: return "";
  }
}

// A copy of the game's assets in a fresh directory, with one file damaged.
class DamagedAssets {
 public:
  explicit DamagedAssets(const AssetCase& c) {
    std::string pattern = (fs::temp_directory_path() / "glimmerwell-bad-asset-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    fs::copy(fs::path(GLIMMERWELL_SOURCE_DIR) / "assets", dir_ / "assets", fs::copy_options::recursive);
    damage(c.file, c.damage);
  }
  ~DamagedAssets() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  DamagedAssets(const DamagedAssets&) = delete;
  DamagedAssets& operator=(const DamagedAssets&) = delete;
  const fs::path& dir() const { return dir_; }

  // Damages one more file of the copy.
  void damage(const char* path, Damage damage) {
    const fs::path file = dir_ / path;
    const std::vector<char> good = read_bytes(file);
    switch (damage) {
      case Damage::Missing:
        fs::remove(file);
        break;
      case Damage::Empty:
        write_bytes(file, {});
        break;
      case Damage::Truncated:
        write_bytes(file, {good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
        break;
      case Damage::RandomBytes: {
        std::mt19937 random(static_cast<std::uint32_t>(good.size()));
        std::vector<char> noise(good.size());
        for (char& byte : noise) byte = static_cast<char>(random() & 0xFF);
        write_bytes(file, noise);
        break;
      }
      case Damage::NamedPipe:
        fs::remove(file);
        if (mkfifo(file.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        break;
      case Damage::EndlessDevice:
        fs::remove(file);
        fs::create_symlink("/dev/zero", file);
        break;
      case Damage::Huge:
        fs::resize_file(file, HUGE_FILE_BYTES);  // sparse: no room taken on the disk
        break;
    }
  }

 private:
  fs::path dir_;
};

// Where the game stood when a load failed, in words the cases expect.
std::string moment(const Game& game) {
  const auto& phase = game.phase->value;
  if (const auto* intro = std::get_if<IntroPhase>(&phase)) {
    return intro->finished ? "the intro's last update" : "the intro";
  }
  if (const auto* levels = std::get_if<LevelsPhase>(&phase)) {
    return std::string(levels->collection.zooming ? "during" : "at the end of") + " the zoom after level " +
           std::to_string(levels->level);
  }
  if (std::holds_alternative<EndPhase>(phase)) return "entering the end";
  return "the title";
}

std::string expected_moment(const AssetCase& c) {
  switch (c.loaded_at) {
    case LoadedAt::IntroEnd:
      return "the intro's last update";
    case LoadedAt::ZoomEnd: {
      // Four levels are loaded ahead: level n comes in as the zoom after level n - 4 ends.
      const int level = std::stoi(std::string(c.file).substr(std::string("assets/levels/level_").size(), 2));
      return "at the end of the zoom after level " + std::to_string(level - 4);
    }
    case LoadedAt::EndEnter:
      return "entering the end";
    default:
      return "";
  }
}

constexpr auto GAME_LIMIT = std::chrono::seconds(60);  // wall clock, for a start-up failure
constexpr auto PLAY_LIMIT = std::chrono::seconds(300);  // wall clock, for a whole cycle under sanitizers
constexpr long UPDATE_LIMIT = 120L * 60 * 30;           // half an hour of game time
constexpr const char* MOMENT_FILE = "failed_at";        // written by the child, in its working directory

// The child: the window and the App as main() builds them, the App started,
// then the game played by the cycle driver until a load fails (or the limit).
// A fatal error is printed as main() prints it.
int play_until_failure() {
  try {
    Window window;
    App app;
    struct StopOnExit {
      App& app;
      ~StopOnExit() { app.stop(); }
    } stop_on_exit{app};
    app.start();
    CycleDriver driver(app.game(), app.keys(), app.resources());
    try {
      while (driver.updates() < UPDATE_LIMIT) driver.step();
    } catch (const FatalError&) {
      std::ofstream(MOMENT_FILE) << moment(app.game());
      throw;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

// Escape, pushed into SDL's queue from its timer thread after `ms` milliseconds.
void press_escape_after(Uint32 ms) {
  SDL_AddTimer(
      ms,
      [](Uint32, void*) -> Uint32 {
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&escape);
        return 0;
      },
      nullptr);
}

// The child for a bad font: starts, plays up to the intro's first line, then
// runs the real event loop (which draws that line, if it can) for a second
// until Escape closes the window. Notes whether a glyph cache was made.
int play_without_font() {
  try {
    Window window;
    App app;
    struct StopOnExit {
      App& app;
      ~StopOnExit() { app.stop(); }
    } stop_on_exit{app};
    app.start();
    std::ofstream(MOMENT_FILE) << (app.glyphs() ? "with a glyph cache" : "without a glyph cache");
    CycleDriver driver(app.game(), app.keys(), app.resources());
    const auto line_shown = [&] {
      const auto* intro = std::get_if<IntroPhase>(&app.game().phase->value);
      return intro && intro->line_visible;
    };
    while (!line_shown() && driver.updates() < UPDATE_LIMIT) driver.step();
    press_escape_after(1000);
    app.loop(window);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

class BadAsset : public testing::TestWithParam<AssetCase> {};

TEST_P(BadAsset, OneLineNamingTheFileWhenItIsLoadedOrNoneForTheFont) {
  const AssetCase& c = GetParam();
  const DamagedAssets assets(c);

  ChildResult result;
  if (c.loaded_at == LoadedAt::StartUp) {
    // The game stops here while the GL driver's worker threads still run; in
    // a sanitizer build their thread records would be reported as leaks.
    result = run_program({GLIMMERWELL_GAME},
                         {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                          "LSAN_OPTIONS=detect_leaks=0"},
                         assets.dir(), GAME_LIMIT);
  } else if (c.loaded_at == LoadedAt::Font) {
    result = run_in_child(play_without_font, PLAY_LIMIT, assets.dir());
  } else {
    result = run_in_child(play_until_failure, PLAY_LIMIT, assets.dir());
  }

  EXPECT_EQ(result.out, "");
  if (c.loaded_at == LoadedAt::Font) {
    EXPECT_EQ(result.how(), "exit status 0") << "a bad font is no error; stderr: " << result.err;
    EXPECT_EQ(result.err, "");
    // A truncated font may still open, its glyphs loading or failing one by one.
    const std::vector<char> glyphs = read_bytes(assets.dir() / MOMENT_FILE);
    if (c.damage != Damage::Truncated) {
      EXPECT_EQ(std::string(glyphs.begin(), glyphs.end()), "without a glyph cache");
    }
    return;
  }
  EXPECT_EQ(result.how(), "exit status 1") << "stderr: " << result.err;
  const std::vector<std::string> lines = result.err_lines();
  ASSERT_EQ(lines.size(), 1u) << "stderr: " << result.err;
  // The path as the game wrote it: relative for sounds, under the found assets directory otherwise.
  const std::string path = c.loaded_at == LoadedAt::StartUp && std::string(c.file).ends_with(".mp3")
                               ? c.file
                               : (fs::canonical(assets.dir()) / c.file).string();
  EXPECT_TRUE(lines[0].starts_with(could_not_load(path, ""))) << lines[0];
  EXPECT_GT(lines[0].size(), could_not_load(path, "").size()) << "no reason given";
  EXPECT_TRUE(lines[0].starts_with(could_not_load(path, reason_expected(c.damage)))) << lines[0];
  if (c.loaded_at != LoadedAt::StartUp) {
    const std::vector<char> moment_text = read_bytes(assets.dir() / MOMENT_FILE);
    EXPECT_EQ(std::string(moment_text.begin(), moment_text.end()), expected_moment(c));
  }
}

// The title's images are decoded while the window opens, before the sounds
// are loaded, yet a broken one is reported where it is loaded: after the
// sounds, so that a bad sound is still the one named.
TEST(BadAssets, ABadSoundIsNamedBeforeABrokenTitleImage) {
  DamagedAssets assets({"assets/textures/title.png", Damage::RandomBytes, LoadedAt::StartUp});
  assets.damage("assets/audio/zoom.mp3", Damage::Missing);
  const ChildResult result = run_program({GLIMMERWELL_GAME},
                                         {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                          "LSAN_OPTIONS=detect_leaks=0"},
                                         assets.dir(), GAME_LIMIT);
  EXPECT_EQ(result.how(), "exit status 1") << "stderr: " << result.err;
  EXPECT_EQ(result.out, "");
  const std::vector<std::string> lines = result.err_lines();
  ASSERT_EQ(lines.size(), 1u) << "stderr: " << result.err;
  EXPECT_TRUE(lines[0].starts_with(could_not_load("assets/audio/zoom.mp3", ""))) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(EveryRequiredFile, BadAsset, testing::ValuesIn(all_cases()), ReadableName());

}  // namespace
