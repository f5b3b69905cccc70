/*
 * Turns replay text into a list of key events and back, and hands such a list to a key map as the
 * updates advance. Loading passes the whole file to the parser, which goes line by line and stops
 * at the first bad one. Parser and formatter share one table of key names. The ascending order the
 * parser enforces lets the cursor walk forward without searching.
 */
#include "replay.h"

#include <array>
#include <charconv>
#include <fstream>
#include <sstream>

#include "core/fatal.h"

namespace {

struct KeyName {
  KeyCode key;
  std::string_view name;
};
constexpr std::array<KeyName, 3> KEY_NAMES{{
    {KEY_LEFT, "left"}, {KEY_RIGHT, "right"}, {KEY_SPACE, "space"}}};

std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool parse_line(std::string_view line, ReplayEvent& event) {
  const std::vector<std::string_view> words = words_of(line);
  if (words.size() != 3) return false;
  const auto [end, ec] =
      std::from_chars(words[0].data(), words[0].data() + words[0].size(), event.update);
  // The number must fill its word: "12x" stops at the x and is refused, as are "-1" and
  // 4294967296, which does not fit 32 bits.
  if (ec != std::errc() || end != words[0].data() + words[0].size()) return false;
  if (words[1] == "down") {
    event.down = true;
  } else if (words[1] == "up") {
    event.down = false;
  } else {
    return false;
  }
  for (const KeyName& k : KEY_NAMES) {
    if (words[2] == k.name) {
      event.key = k.key;
      return true;
    }
  }
  return false;
}

}  // namespace

bool parse_replay(std::string_view text, std::vector<ReplayEvent>& out, std::string& error) {
  std::vector<ReplayEvent> events;
  std::size_t line_number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    if (line.empty() || line[0] == '#') continue;
    ReplayEvent event;
    if (!parse_line(line, event)) {
      error = "line " + std::to_string(line_number) + " is not '<update> <down|up> <left|right|space>'";
      return false;
    }
    // Equal updates pass, so several keys can change before one update, in the order of their
    // lines.
    if (!events.empty() && event.update < events.back().update) {
      error = "line " + std::to_string(line_number) + " goes back in time";
      return false;
    }
    events.push_back(event);
  }
  // `out` changes only after a complete parse; a failure leaves it as it was.
  out = std::move(events);
  return true;
}

std::vector<ReplayEvent> load_replay(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fatal(could_not_load(path, "cannot open the file"));
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<ReplayEvent> events;
  std::string error;
  if (!parse_replay(text.str(), events, error)) fatal(could_not_load(path, error));
  return events;
}

std::string format_replay(const std::vector<ReplayEvent>& events, std::string_view header) {
  std::string text;
  // A final line feed in the header adds no extra comment line.
  while (!header.empty()) {
    const std::size_t end = header.find('\n');
    text += "# ";
    text += header.substr(0, end);
    text += '\n';
    header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
  }
  for (const ReplayEvent& e : events) {
    std::string_view name = "?";
    for (const KeyName& k : KEY_NAMES) {
      if (k.key == e.key) name = k.name;
    }
    text += std::to_string(e.update) + (e.down ? " down " : " up ") + std::string(name) + '\n';
  }
  return text;
}

void ReplayCursor::feed(std::uint32_t update, KeyMap& keys) {
  // Events before `update` are taken too, so a skipped update cannot stall the cursor: with events
  // at 3 and 5, feed(5) delivers both.
  while (next < events->size() && (*events)[next].update <= update) {
    handle_key(keys, (*events)[next].key, (*events)[next].down);
    ++next;
  }
}
