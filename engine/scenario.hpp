#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"

namespace engine {

class Renderer;

// The app names the screen it shows through this hook, so scripts and tests can check where they
// are ("expect screen ID"). Empty when nothing was registered.
void setScreenIdProvider(std::function<std::string()> provider);
std::string currentScreenId();

namespace scenario {

enum class Verb {
  Wait,           // wait MS
  WaitForText,    // wait-for text "T" [MS]
  WaitForNoText,  // wait-for no-text "T" [MS]
  WaitForScreen,  // wait-for screen ID [MS]
  TapText,        // tap text "T"
  TapImage,       // tap image NAME
  TapField,       // tap field ID
  TapPoint,       // tap X Y
  Drag,           // drag X Y to X Y
  Type,           // type "T" [into N]
  Focus,          // focus N
  Key,            // key back
  Push,           // push "BODY"
  Alert,          // alert N
  ExpectText,     // expect text "T"
  ExpectNoText,   // expect no-text "T"
  ExpectScreen,   // expect screen ID
  ExpectOpened,   // expect opened "URL-PART"
  Shot,           // shot NAME.png
  Dump,           // dump NAME.txt
  ExpectBusy,     // expect busy on|off
  Layout,         // layout "NAME"
  LayoutKnown,    // layout known "PART"
};
const char* verbName(Verb verb);

struct Step {
  Verb verb = Verb::Wait;
  std::string text;  // the text, image name, key, screen id, file name ...
  float x = 0, y = 0;
  double ms = 0;         // wait time; for wait-for the time-out (0: the default)
  int index = 0;         // field / alert button, 1-based; 0 when not given
  int line = 0;          // 1-based line of the script
  std::string source;    // the line as written
  float x2 = 0, y2 = 0;  // where a drag ends
};

struct ParseResult {
  std::vector<Step> steps;
  // Set when a line was not understood: no steps run then.
  std::optional<std::string> error;
  int errorLine = 0;
};

// One line: nullopt with `error` empty for blank and comment lines.
std::optional<Step> parseLine(std::string_view line, int lineNumber, std::string* error);
ParseResult parse(std::string_view script);

struct Outcome {
  bool ok = true;
  std::string message;
  static Outcome pass() { return {}; }
  static Outcome failure(std::string m) { return {false, std::move(m)}; }
};

// Runs the verbs against an engine. Time passes through `advance`: the virtual clock in tests, the
// real loop in a headless run.
class Driver {
 public:
  struct Options {
    std::string shotsDir = ".";
    Millis defaultTimeout = 5000;
    // Let `ms` of time pass while the loop runs. Null: the engine's virtual clock.
    std::function<void(Millis ms)> advance;
    // The renderer used for shots; null makes a headless one when the first shot is taken.
    Renderer* renderer = nullptr;
  };
  Driver(Engine& engine, Options options);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  Outcome run(const Step& step);
  // Runs every step; the first failure ends the run, its message naming the line.
  Outcome runAll(const std::vector<Step>& steps);
  // After the last step: fails when a `layout` step found anything.
  Outcome finish();

  // The verbs, for C++ callers.
  void waitMs(Millis ms);
  Outcome waitForText(const std::string& text, Millis timeout = 0, bool present = true);
  // Waits until the app reports screen ID as the one it shows. Unlike a text, the screen's id
  // stays when something is laid over the screen (an advert, a dialog) the moment it opens.
  Outcome waitForScreen(const std::string& id, Millis timeout = 0);
  // With `nth` (1-based) only the nth of the matching texts in drawing order is tried.
  Outcome tapText(const std::string& text, int nth = 0);
  Outcome tapImage(const std::string& name);
  // Taps the text field with that id where it lies; a hidden field (one the app shows once its box
  // is tapped) through its box.
  Outcome tapField(const std::string& id);
  Outcome tapAt(float x, float y);
  // A finger pressed at (x, y), moved to (x2, y2) over a few frames and lifted there.
  Outcome drag(float x, float y, float x2, float y2);
  Outcome type(const std::string& text, int fieldIndex = 0);
  Outcome focus(int fieldIndex);
  Outcome key(const std::string& name);
  Outcome push(const std::string& body);
  Outcome answerAlert(int index);
  Outcome expectText(const std::string& text, bool present = true);
  Outcome expectScreen(const std::string& id);
  Outcome expectOpened(const std::string& urlPart);
  Outcome expectBusy(bool on);
  Outcome shot(const std::string& fileName);
  Outcome dump(const std::string& fileName);
  // Checks what the screen shows now against the layout rules and adds what it finds to the
  // report (layout-report.txt in the shots folder) under `name`. It never fails by itself: the run
  // fails at its end when anything was found, so one walk reports every screen.
  Outcome layout(const std::string& name);
  // A find already known to be mended elsewhere: later finds that contain `part` are reported as
  // known and do not fail the run.
  Outcome layoutKnown(const std::string& part);

  // What breaks the layout of the screen as it stands, one readable line each: a live control
  // (a button, a hit area, a text field) outside the visible area, under an opaque object or
  // covered by another control; a text cut by its box, by the visible edges or by its list, hidden
  // under an opaque object, running out of the box drawn under it, or overlapping another text; a
  // downloaded picture (a photo, a barcode) that does not fit the visible area. What lies beneath
  // a modal layer (a full-screen object that takes every touch) does not count.
  std::vector<std::string> layoutFinds();
  // Lines "NAME: find" of every `layout` step so far.
  const std::vector<std::string>& layoutReport() const { return layoutReport_; }

  // Whether `text` shows anywhere: on the stage, in native fields, in the alert on top.
  bool textVisible(const std::string& text);
  // The same; when a matching text is drawn but hidden, `hiddenBy` says under what.
  bool textVisible(const std::string& text, std::string* hiddenBy);
  // Visible text fields in drawing order.
  std::vector<TextField*> textFields();
  Renderer& renderer();
  std::string pathFor(const std::string& fileName) const;

 private:
  // Lets frames pass until `met` holds or `timeout` (0: the default, which it is then set to) runs out.
  bool waitUntil(const std::function<bool()>& met, Millis& timeout);
  // `pageText`: the text looked for, tapped where a web view shows it.
  Outcome tapObjects(const std::vector<DisplayObject*>& found, const std::string& what,
                     const std::string& pageText = {});
  Engine& eng_;
  Options opts_;
  std::unique_ptr<Renderer> ownRenderer_;
  std::vector<std::string> layoutReport_, layoutKnown_;
  bool layoutChecked_ = false;
};

}  // namespace scenario
}  // namespace engine
