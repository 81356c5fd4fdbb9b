// The behaviour of the operator windows on top of the console model (core/console_model.h):
// handlers bound to the events of named controls, the effects a handler sends back to
// the operator's page (message boxes, questions, pop-up menus, windows opened and closed,
// the clipboard, a web address), and window timers.
//
// Handlers, answers to questions and timer ticks all run on the logic executor, one at a
// time like every other game task. A question does not block the executor: ask() returns
// at once and its continuation runs when the page answers, or with Answer::cancel when
// nobody answers in time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace core {
class 线程池类;
}

namespace console {

// One event of a control, as its handler sees it.
struct Event {
  std::string window{};
  std::string control{};
  std::string name{};  // "click", "change", "select", "rclick", "key" or "tick"
  std::string text{};  // change: the new text; key: the key's name
  int index = -1;        // select, rclick: the item or row (-1 for none)
  bool checked = false;  // click on a check box or radio button: its new state
};
using Handler = std::function<void(const Event&)>;

// Binds a handler to a control's event, replacing an earlier one. A timer's tick is the
// event "tick" of the timer's name.
void on(std::string_view window, std::string_view control, std::string_view event, Handler handler);
// The events of a control that have a handler.
std::vector<std::string> bound_events(std::string_view window, std::string_view control);
// Drops every handler, question and timer (tests).
void clear_handlers();

enum class Buttons { ok_cancel, yes_no, yes_no_cancel };
enum class Answer { ok, cancel, yes, no };

struct MenuItem {
  std::string text;
  bool enabled = true;
};

// How long a question or menu waits for the page before it counts as cancelled.
inline constexpr int kQuestionSeconds = 120;

// The effects. Called from a handler, an answer or a tick, they go back with its reply;
// called elsewhere, they go to every page that is open.
void message_box(std::string_view text, std::string_view title = {});
// A yes/no question answered only by closing it, or by timing out, gives Answer::cancel.
void ask(std::string_view text, std::string_view title, Buttons buttons, std::function<void(Answer)> then);
// then gets the chosen item's number (1 for the first), or 0 when none was chosen.
void popup_menu(std::vector<MenuItem> items, std::function<void(int)> then);
// False when no such window exists.
bool open_window(std::string_view window, bool modal = false);
void close_window(std::string_view window);
void copy_to_clipboard(std::string_view text);
void open_url(std::string_view url);

// Sets a window timer's period; 0 stops it. Ticks run the "tick" handler on the logic
// executor from the timer thread of the pool (core::线程池 unless use_timer_pool named
// another), so a test moves them with its own clock. False when the timer thread is not
// running.
bool set_timer(std::string_view window, std::string_view timer, std::int32_t period_ms);
void use_timer_pool(core::线程池类* pool);

// What the web layer passes on and gets back.

struct Effect {
  enum class Kind { message, question, menu, open, close, clipboard, url, dismiss };
  Kind kind = Kind::message;
  std::string text{};  // message, question, clipboard, url
  std::string title{};
  std::string window{};  // open, close
  bool modal = false;
  Buttons buttons = Buttons::ok_cancel;
  std::uint64_t id = 0;  // question, menu, dismiss
  std::vector<MenuItem> items{};
};

using PageValue = std::variant<std::monostate, std::string, std::int64_t, bool>;

struct PageEvent {
  std::string window;
  std::string control;
  std::string event;
  PageValue value;
};

struct Outcome {
  int status = 200;  // 400 bad value, 404 no such window, control or question, 409 not usable now
  std::string error;
  std::uint64_t version_before = 0;  // the model's version before anything changed
  std::vector<Effect> effects;
};

// Both run on the logic executor. An event changes the control as the page says (the
// text of an edit box, a check box's state, the selected item) and then runs its
// handler; a refused event changes nothing.
Outcome run_event(const PageEvent& event);
// The answer to a question ("ok", "cancel", "yes", "no") or to a menu (its item's number,
// 0 for none).
Outcome run_answer(std::uint64_t id, const PageValue& answer);

// Where effects go that no reply carries; empty drops them.
void set_effect_sink(std::function<void(std::vector<Effect>)> sink);

}  // namespace console
