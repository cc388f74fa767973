// Reading a scenario: its lines into steps, each verb with its arguments; and running a step by
// its verb's entry in the one table.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <sstream>

#include "engine/scenario.hpp"

namespace engine {

namespace scenario {

namespace {

// One word of a script line. The quoted flag stays beside the text so that argument parsers can
// tell a literal text from a keyword: in type "into" into 2, only the second into counts as the
// keyword.
struct Token {
  std::string text;
  bool quoted = false;
};

// Splits a line into words and "quoted texts" (\" and \\ escape inside quotes). False with a
// message on an unterminated quote.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string* error) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    // Reached only where a new word would start, so a # inside a bare word (a#b) or inside quotes
    // is kept as an ordinary character.
    if (c == '#') break;  // the rest is a comment
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i];
        if (d == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          t.text.push_back(line[i + 1]);
          i += 2;
          continue;
        }
        if (d == '"') {
          closed = true;
          ++i;
          break;
        }
        t.text.push_back(d);
        ++i;
      }
      // The line ran out before a closing quote. Words already split off remain in the output, so
      // the caller must go by the return value and not by the list.
      if (!closed) {
        *error = "unterminated quote";
        return false;
      }
      // Without this check "OK"5 would silently split into two words. It also means that a comment
      // after a quoted text needs a blank before its #.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        *error = "a quoted text must be followed by a blank";
        return false;
      }
    } else {
      // A bare word runs to the next blank, so a quote in the middle of it (ab"c) is a plain
      // character and opens nothing.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        t.text.push_back(line[i++]);
    }
    // An empty pair of quotes still adds a word, with empty text and the quoted flag set. Verbs
    // that need some text have to refuse it themselves.
    out.push_back(std::move(t));
  }
  return true;
}

// Accepts a string only when all of it is one finite number: 12px fails because parsing stops
// before the end, and inf and nan, which from_chars does read, fail the last test. Negative
// values, fractions and exponents pass; a leading + does not.
bool toNumber(const std::string& s, double* v) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, *v);
  return ec == std::errc() && p == e && std::isfinite(*v);
}

// Reads a 1-based count. 0 and negative numbers are refused, which keeps 0 free to mean "not
// given" in a step; 2.5 and values too large for an int are refused too.
bool toCount(const std::string& s, int* v) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *v);
  return ec == std::errc() && p == s.data() + s.size() && *v >= 1;
}

// Shots and dumps go into the shots folder: a plain file name only.
bool plainFileName(const std::string& s) {
  // Refusing a leading dot rules out .. as well as a name that is nothing but its extension, such
  // as .png.
  return !s.empty() && s[0] != '.' && s.find('/') == std::string::npos && s.find('\\') == std::string::npos;
}

bool endsWith(const std::string& s, std::string_view suffix) {
  // The size test comes first because the subtraction is unsigned and would wrap around for a
  // string shorter than the suffix.
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

namespace {

// The words after a verb's name.
struct Args {
  // A reference to the caller's word list, so an Args is good only while that list lives;
  // parseLine builds one just for the call to the parser.
  const std::vector<Token>& tok;
  std::size_t from;
  // Relies on from being no larger than the word count. parseLine guarantees it by choosing a
  // two-word verb only when the line has a second word.
  std::size_t size() const { return tok.size() - from; }
  // Unchecked access: parsers test size(), or use quoted, bare or word, which check the range
  // themselves, before they index.
  const Token& operator[](std::size_t i) const { return tok[from + i]; }
  bool quoted(std::size_t i) const { return i < size() && (*this)[i].quoted; }
  bool word(std::size_t i, const char* w) const {
    return i < size() && !(*this)[i].quoted && (*this)[i].text == w;
  }
  bool bare(std::size_t i) const { return i < size() && !(*this)[i].quoted; }
};

// Reads a verb's arguments into the step; false leaves the message in `why` (the usage when it
// stays empty).
using ArgParser = bool (*)(const Args& a, Step& st, std::string& why);
using Action = Outcome (*)(Driver& d, const Step& st);

// One row of the verb table. The two functions meet only through the Step: what args stores in it
// while the script is read is what run hands to the driver later. A change to the fields one of
// them uses must be matched in the other.
struct VerbSpec {
  Verb verb;
  const char* name;   // one or two words
  const char* usage;  // what follows the name
  ArgParser args;
  Action run;
};

// An empty quoted text passes here; rows that need a non-empty one add that test around this call.
bool oneQuoted(const Args& a, Step& st, std::string&) {
  if (a.size() != 1 || !a.quoted(0)) return false;
  st.text = a[0].text;
  return true;
}
bool oneCount(const Args& a, Step& st, std::string&) {
  return a.size() == 1 && a.bare(0) && toCount(a[0].text, &st.index);
}
// The optional time-out after what a wait-for waits for.
bool waitTimeout(const Args& a, Step& st, std::string& why) {
  // With no second argument ms stays 0, which the driver takes as its default time-out. An
  // explicit 0 is therefore refused instead of quietly turning into the default.
  if (a.size() == 2 && (!a.bare(1) || !toNumber(a[1].text, &st.ms) || st.ms <= 0)) {
    why = "wait-for: the time-out must be a positive number of milliseconds";
    return false;
  }
  return true;
}
bool waitFor(const Args& a, Step& st, std::string& why) {
  if (!a.quoted(0) || a.size() > 2) return false;
  st.text = a[0].text;
  return waitTimeout(a, st, why);
}
bool waitForScreen(const Args& a, Step& st, std::string& why) {
  if (a.size() < 1 || a.size() > 2 || !a.bare(0) || a[0].text.empty()) return false;
  st.text = a[0].text;
  return waitTimeout(a, st, why);
}
template <const char* Ext>
bool fileName(const Args& a, Step& st, std::string&) {
  // Quotes are not ruled out, so a file name with a blank in it can be written as a quoted text.
  if (a.size() != 1 || !plainFileName(a[0].text) || !endsWith(a[0].text, Ext)) return false;
  st.text = a[0].text;
  return true;
}
// Named arrays, because a string literal cannot be a template argument for fileName.
constexpr char kPng[] = ".png";
constexpr char kTxt[] = ".txt";

// Every verb: its name, what follows it, and what it does.
const VerbSpec kVerbs[] = {
    {Verb::Wait, "wait", "MS",
     [](const Args& a, Step& st, std::string&) {
       // Unlike a time-out, a wait of 0 is allowed.
       return a.size() == 1 && a.bare(0) && toNumber(a[0].text, &st.ms) && st.ms >= 0;
     },
     [](Driver& d, const Step& st) {
       d.waitMs(st.ms);
       return Outcome::pass();
     }},
    {Verb::WaitForText, "wait-for text", "\"T\" [MS]", waitFor,
     [](Driver& d, const Step& st) { return d.waitForText(st.text, st.ms, true); }},
    {Verb::WaitForNoText, "wait-for no-text", "\"T\" [MS]", waitFor,
     [](Driver& d, const Step& st) { return d.waitForText(st.text, st.ms, false); }},
    {Verb::WaitForScreen, "wait-for screen", "ID [MS]", waitForScreen,
     [](Driver& d, const Step& st) { return d.waitForScreen(st.text, st.ms); }},
    {Verb::TapText, "tap text", "\"T\" [N]",
     [](const Args& a, Step& st, std::string&) {
       if (!a.quoted(0) || a.size() > 2) return false;
       st.text = a[0].text;
       // Without the second argument index stays 0, so no particular match is singled out; tap
       // text "OK" 2 stores 2.
       return a.size() == 1 || (a.bare(1) && toCount(a[1].text, &st.index));
     },
     [](Driver& d, const Step& st) { return d.tapText(st.text, st.index); }},
    {Verb::TapImage, "tap image", "NAME",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || a[0].text.empty()) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.tapImage(st.text); }},
    {Verb::TapField, "tap field", "ID",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || !a.bare(0) || a[0].text.empty()) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.tapField(st.text); }},
    {Verb::TapPoint, "tap", "X Y",
     [](const Args& a, Step& st, std::string&) {
       double x = 0, y = 0;
       if (a.size() != 2 || !a.bare(0) || !a.bare(1) || !toNumber(a[0].text, &x) || !toNumber(a[1].text, &y))
         return false;
       st.x = static_cast<float>(x);
       st.y = static_cast<float>(y);
       return true;
     },
     [](Driver& d, const Step& st) { return d.tapAt(st.x, st.y); }},
    {Verb::Drag, "drag", "X Y to X Y",
     [](const Args& a, Step& st, std::string&) {
       double v[4] = {};
       if (a.size() != 5 || !a.word(2, "to")) return false;
       // Positions of the four numbers, stepping over the word to: drag 10 20 to 30 40 reads
       // arguments 0 and 1 as the start, 3 and 4 as the end.
       const std::size_t at[4] = {0, 1, 3, 4};
       for (int i = 0; i < 4; ++i)
         if (!a.bare(at[i]) || !toNumber(a[at[i]].text, &v[i])) return false;
       st.x = static_cast<float>(v[0]);
       st.y = static_cast<float>(v[1]);
       st.x2 = static_cast<float>(v[2]);
       st.y2 = static_cast<float>(v[3]);
       return true;
     },
     [](Driver& d, const Step& st) { return d.drag(st.x, st.y, st.x2, st.y2); }},
    {Verb::Type, "type", "\"T\" [into N]",
     [](const Args& a, Step& st, std::string&) {
       if (!a.quoted(0)) return false;
       st.text = a[0].text;
       if (a.size() == 1) return true;
       // Exactly one or three arguments: type "hi" leaves index 0, type "hi" into 2 sets it to 2,
       // and type "hi" into is refused.
       return a.size() == 3 && a.word(1, "into") && a.bare(2) && toCount(a[2].text, &st.index);
     },
     [](Driver& d, const Step& st) { return d.type(st.text, st.index); }},
    {Verb::Focus, "focus", "N", oneCount, [](Driver& d, const Step& st) { return d.focus(st.index); }},
    {Verb::Key, "key", "back",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || !a.word(0, "back")) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.key(st.text); }},
    {Verb::Push, "push", "\"BODY\"", oneQuoted, [](Driver& d, const Step& st) { return d.push(st.text); }},
    {Verb::Alert, "alert", "N", oneCount, [](Driver& d, const Step& st) { return d.answerAlert(st.index); }},
    {Verb::ExpectText, "expect text", "\"T\"", oneQuoted,
     [](Driver& d, const Step& st) { return d.expectText(st.text, true); }},
    {Verb::ExpectNoText, "expect no-text", "\"T\"", oneQuoted,
     [](Driver& d, const Step& st) { return d.expectText(st.text, false); }},
    {Verb::ExpectScreen, "expect screen", "ID",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || a[0].text.empty()) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.expectScreen(st.text); }},
    {Verb::ExpectOpened, "expect opened", "\"URL-PART\"",
     [](const Args& a, Step& st, std::string& why) { return oneQuoted(a, st, why) && !st.text.empty(); },
     [](Driver& d, const Step& st) { return d.expectOpened(st.text); }},
    {Verb::ExpectBusy, "expect busy", "on|off",
     [](const Args& a, Step& st, std::string&) {
       if (a.size() != 1 || !(a.word(0, "on") || a.word(0, "off"))) return false;
       st.text = a[0].text;
       return true;
     },
     [](Driver& d, const Step& st) { return d.expectBusy(st.text == "on"); }},
    {Verb::Shot, "shot", "NAME.png (a file name, no folders)", fileName<kPng>,
     [](Driver& d, const Step& st) { return d.shot(st.text); }},
    {Verb::Dump, "dump", "NAME.txt (a file name, no folders)", fileName<kTxt>,
     [](Driver& d, const Step& st) { return d.dump(st.text); }},
    {Verb::LayoutKnown, "layout known", "\"PART\"",
     [](const Args& a, Step& st, std::string& why) { return oneQuoted(a, st, why) && !st.text.empty(); },
     [](Driver& d, const Step& st) { return d.layoutKnown(st.text); }},
    {Verb::Layout, "layout", "\"NAME\"",
     [](const Args& a, Step& st, std::string& why) { return oneQuoted(a, st, why) && !st.text.empty(); },
     [](Driver& d, const Step& st) { return d.layout(st.text); }},
};

// Null for a verb that has no row, so a new Verb value needs one in kVerbs before it can be
// parsed, named or run.
const VerbSpec* specOf(Verb verb) {
  for (const auto& v : kVerbs) {
    if (v.verb == verb) return &v;
  }
  return nullptr;
}

// The first word of a name ("wait-for" of "wait-for text") and the second ("" for one word).
std::pair<std::string_view, std::string_view> nameWords(const char* name) {
  // The views point into name itself, so they last as long as the table's string literals do.
  std::string_view n(name);
  std::size_t sp = n.find(' ');
  if (sp == std::string_view::npos) return {n, {}};
  return {n.substr(0, sp), n.substr(sp + 1)};
}

}  // namespace

const char* verbName(Verb verb) {
  const VerbSpec* v = specOf(verb);
  return v ? v->name : "?";
}

// Splits the line, picks the table row by its leading words, then lets that row's parser fill the
// step. The error pointer must not be null: it is cleared at the start, and an empty result
// without a message is how parse recognises a line to skip.
std::optional<Step> parseLine(std::string_view line, int lineNumber, std::string* error) {
  error->clear();
  std::vector<Token> tok;
  if (!tokenize(line, tok, error)) return std::nullopt;
  if (tok.empty()) return std::nullopt;
  Step st;
  st.line = lineNumber;
  st.source = std::string(line);
  while (!st.source.empty() && (st.source.back() == '\r' || st.source.back() == ' ')) st.source.pop_back();
  // A quoted first word becomes an empty name, which matches no row, so "wait" 5 is reported as an
  // unknown verb.
  const std::string first = tok[0].quoted ? std::string() : tok[0].text;
  // The verb named by the first two words, else by the first alone.
  const VerbSpec* entry = nullptr;
  // Gathers the usage of every row sharing the first word, so a bare expect is answered with all
  // the expect forms. It also shows whether the first word was known at all.
  std::string usages;
  for (const auto& v : kVerbs) {
    auto [w1, w2] = nameWords(v.name);
    if (w1 != first) continue;
    usages += (usages.empty() ? "" : " | ") + std::string(v.name) + " " + v.usage;
    // A two-word match replaces a one-word one, and the next line never replaces an entry already
    // found, so the order of rows does not decide the verb. tap text "OK" gets the tap text row,
    // while tap 10 20 falls back to plain tap.
    if (!w2.empty() && tok.size() > 1 && !tok[1].quoted && tok[1].text == w2) entry = &v;
    if (w2.empty() && !entry) entry = &v;
  }
  if (usages.empty()) {
    *error = "unknown verb '" + tok[0].text + "'";
    return std::nullopt;
  }
  // The first word is known but the second fits no row and there is no one-word form, as in expect
  // foo. By contrast, tap foo does find plain tap and fails later in its parser.
  if (!entry) {
    *error = "usage: " + usages;
    return std::nullopt;
  }
  const std::size_t words = nameWords(entry->name).second.empty() ? 1 : 2;
  std::string why;
  // A parser may have filled part of the step before it refuses; that does no harm, as the step is
  // dropped here.
  if (!entry->args(Args{tok, words}, st, why)) {
    *error = why.empty() ? "usage: " + std::string(entry->name) + " " + entry->usage : why;
    return std::nullopt;
  }
  st.verb = entry->verb;
  return st;
}

ParseResult parse(std::string_view script) {
  ParseResult res;
  int lineNo = 0;
  std::size_t start = 0;
  // A script ending in a newline leaves start equal to the size. That last, empty piece is read as
  // one more blank line and adds no step.
  while (start <= script.size()) {
    std::size_t nl = script.find('\n', start);
    std::string_view line =
        script.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    ++lineNo;
    std::string err;
    auto st = parseLine(line, lineNo, &err);
    if (!err.empty()) {
      // The first bad line discards the steps read before it, so a scenario is never run halfway
      // up to a typing error.
      res.steps.clear();
      res.error = "line " + std::to_string(lineNo) + ": " + err;
      res.errorLine = lineNo;
      return res;
    }
    if (st) res.steps.push_back(std::move(*st));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return res;
}

// Looks the verb up again by its enum value, so steps built in C++ run the same way as parsed
// ones, but without the checks the argument parsers make.
Outcome Driver::run(const Step& st) {
  const VerbSpec* v = specOf(st.verb);
  if (!v) return Outcome::failure("unknown step");
  return v->run(*this, st);
}

}  // namespace scenario
}  // namespace engine
