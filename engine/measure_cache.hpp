#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>

namespace engine {

// Widths of runs already measured, by font name, pixel size and text. Laying a text out measures
// every growing run of words as it wraps, and then each line again; texts of one list share their
// first words ("Aportes sociales 1001", "Aportes sociales 1002"), and a name shrunk to fit its box
// is laid out again at each size tried. Each measure shapes the run with the font, so remembering
// them turns most of that work into a lookup. Two generations bound what is kept: when the current
// one fills, it becomes the previous and the older is dropped; a run found in the previous comes
// back into the current, so the runs in use stay.
class MeasureCache {
 public:
  static constexpr std::size_t kGeneration = 2048;

  std::optional<float> find(const std::string& font, int px, const std::string& text) {
    std::string k = key(font, px, text);
    if (auto it = current_.find(k); it != current_.end()) return it->second;
    auto it = previous_.find(k);
    if (it == previous_.end()) return std::nullopt;
    const float w = it->second;
    put(std::move(k), w);
    return w;
  }
  void store(const std::string& font, int px, const std::string& text, float width) {
    put(key(font, px, text), width);
  }
  // Fonts renamed: a name may now stand for another file.
  void clear() {
    current_.clear();
    previous_.clear();
  }
  std::size_t size() const { return current_.size() + previous_.size(); }

 private:
  static std::string key(const std::string& font, int px, const std::string& text) {
    std::string k;
    k.reserve(font.size() + text.size() + 8);
    k += font;
    k += '\0';
    k += std::to_string(px);
    k += '\0';
    k += text;
    return k;
  }
  void put(std::string k, float w) {
    if (current_.size() >= kGeneration) {
      previous_ = std::move(current_);
      current_ = {};
    }
    current_.insert_or_assign(std::move(k), w);
  }
  std::unordered_map<std::string, float> current_, previous_;
};

}  // namespace engine
