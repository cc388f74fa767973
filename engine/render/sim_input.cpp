/*
 * Turns SDL events into exit requests, alert answers and calls posted to the runtime for the
 * stage. A left press goes either to the current alert or to the scene, and the state it leaves in
 * pressedAlertButton or mouseDown decides where the later motion and release go. The result is
 * false only once an exit has been requested.
 */
#include "engine/render/impl.hpp"

namespace engine {

bool Renderer::Impl::handleEvent(const SDL_Event& ev) {
  Runtime& rt = eng.runtime();
  auto alertButtonAt = [&](int wx, int wy) {
    SDL_Point pt{wx, wy};
    for (std::size_t i = 0; i < alertButtons.size(); ++i) {
      if (SDL_PointInRect(&pt, &alertButtons[i])) return static_cast<int>(i);
    }
    return -1;
  };
  switch (ev.type) {
    case SDL_QUIT:
      rt.requestExit();
      return false;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) {
        rt.requestExit();
        return false;
      }
      forceRedraw = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      if (eng.ui().currentAlert()) {
        // The alert is modal: the scene below takes no touch.
        pressedAlertButton = alertButtonAt(ev.button.x, ev.button.y);
        break;
      }
      mouseDown = true;
      {
        Point c = toContent(ev.button.x, ev.button.y);
        rt.post([this, c] { eng.stage().touchBegan(c.x, c.y); });
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown) {
        Point c = toContent(ev.motion.x, ev.motion.y);
        rt.post([this, c] { eng.stage().touchMoved(c.x, c.y); });
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      if (pressedAlertButton >= 0) {
        int i = alertButtonAt(ev.button.x, ev.button.y);
        // Sliding off the pressed button before release cancels it. Answers count from 1: the
        // button at index 0 answers 1.
        if (i == pressedAlertButton) eng.ui().answerAlert(i + 1);
        pressedAlertButton = -1;
        break;
      }
      // A press taken by an alert does not set mouseDown, so its release outside the buttons posts
      // no touch.
      if (mouseDown) {
        mouseDown = false;
        Point c = toContent(ev.button.x, ev.button.y);
        rt.post([this, c] { eng.stage().touchEnded(c.x, c.y); });
      }
      break;
    case SDL_TEXTINPUT: {
      // Copied so that the closure owns its text and does not depend on the event's buffer.
      std::string chars = ev.text.text;
      rt.post([this, chars] {
        if (TextField* f = eng.stage().keyboardFocus()) f->typeText(chars);
      });
      break;
    }
    case SDL_KEYDOWN: {
      SDL_Keycode k = ev.key.keysym.sym;
      // Holding the key gives one back press, while backspace below also acts on repeats.
      if (k == SDLK_ESCAPE && !ev.key.repeat) {
        rt.post([&rt] {
          rt.dispatchKey(KeyEvent{"back", "down"});
          rt.dispatchKey(KeyEvent{"back", "up"});
        });
      } else if (k == SDLK_BACKSPACE) {
        rt.post([this] {
          if (TextField* f = eng.stage().keyboardFocus()) f->backspace();
        });
      } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        rt.post([this] {
          if (TextField* f = eng.stage().keyboardFocus()) f->submit();
        });
      }
      break;
    }
    default:
      break;
  }
  return true;
}

}  // namespace engine
