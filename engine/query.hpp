#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/display.hpp"

namespace engine {

// Looking things up on the stage, for the test harness and the scenario runner.

class WebView;

// Visible text objects (and text fields, button labels and web views whose page shows a line
// with it) whose text contains `needle`.
std::vector<DisplayObject*> findByText(Group& root, const std::string& needle, bool exact = false);
// Visible images and buttons whose file name (last path component, or the whole name) is `name`.
std::vector<DisplayObject*> findByImage(Group& root, const std::string& name);
// The centre of the first line of the view's page shown that contains (is) `needle`.
std::optional<Point> pageTextPoint(const WebView& view, const std::string& needle, bool exact);
// The centre of an object on the stage, in content units.
Point centreOf(const DisplayObject& obj);
// The scene as an indented text tree: kind, position, size, text, image, visibility.
std::string dumpScene(const Group& root);
// Every text visible on the stage, in drawing order (native fields included).
std::vector<std::string> visibleTexts(Group& root);

}  // namespace engine
