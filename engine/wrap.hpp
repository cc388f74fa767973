#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Word wrap, the one rule for every text the engine lays out (display texts and the native alert):
// hard breaks start a paragraph (a trailing '\r' is dropped); each paragraph breaks at blanks into
// lines whose measure stays within `width`; blanks at a break are dropped; a word longer than a
// line is cut at character boundaries (at least one character a line). `width` <= 0 wraps nothing.
// `measure(s)` gives the width of a run in the units of `width`.
template <class Measure>
void wrapText(const std::string& text, float width, Measure&& measure, std::vector<std::string>& out);

namespace wrap_detail {

inline std::size_t nextCodePoint(const std::string& s, std::size_t i) {
  ++i;
  while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  return i;
}

inline std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

template <class Measure>
void wrapParagraph(const std::string& para, float wrap, Measure& measure, std::vector<std::string>& out) {
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t sp = para.find(' ', start);
    words.push_back(para.substr(start, sp == std::string::npos ? std::string::npos : sp - start));
    if (sp == std::string::npos) break;
    start = sp + 1;
  }
  std::string line;
  bool lineHasWord = false;
  auto flush = [&] {
    out.push_back(trimRight(line));
    line.clear();
    lineHasWord = false;
  };
  for (const std::string& word : words) {
    if (lineHasWord) {
      std::string tryLine = line;
      tryLine += ' ';
      tryLine += word;
      if (measure(trimRight(tryLine)) <= wrap) {
        line = tryLine;
        continue;
      }
      flush();
      if (word.empty()) continue;  // blanks at a break are dropped
    }
    // The word starts a line. One longer than the line is cut at character boundaries; the whole
    // word is measured once only, so a very long one costs one pass, not one pass per line.
    std::size_t pos = 0;
    if (!word.empty() && measure(word) > wrap) {
      while (pos < word.size()) {
        std::size_t cut = nextCodePoint(word, pos);  // at least one character per line
        while (cut < word.size()) {
          const std::size_t next = nextCodePoint(word, cut);
          if (measure(word.substr(pos, next - pos)) > wrap) break;
          cut = next;
        }
        if (cut >= word.size()) break;  // the rest fits on one line
        out.push_back(word.substr(pos, cut - pos));
        pos = cut;
      }
    }
    line = word.substr(pos);
    lineHasWord = true;
  }
  flush();
}

}  // namespace wrap_detail

template <class Measure>
void wrapText(const std::string& text, float width, Measure&& measure, std::vector<std::string>& out) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (width > 0) {
      wrap_detail::wrapParagraph(para, width, measure, out);
    } else {
      out.push_back(para);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

}  // namespace engine
