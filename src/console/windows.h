// The behaviour of the operator windows on top of the console model (core/console_model.h):
// handlers bound to the events of named controls, the effects a handler sends back to
// the operator's page (message boxes, questions, pop-up menus, windows opened and closed,
// the clipboard, a web address), and window timers.
//
// Handlers, answers to questions and timer ticks all run on the logic executor, one at a
// time like every other game task. A question does not block the executor: ask() returns
// at once and its continuation runs when the page answers, or with Answer::cancel when
// nobody answers in time. Database and file work does not block it either: a handler
// hands it to the worker pool with run_on_worker(), and the reply of its event waits for
// the result (see there).
//
// Every event the windows accept, and every answer, leaves one audit line on the GM
// audit channel (console/gm_request.h), as the GM commands do.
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
//   click    a button, label, picture or group box; a check box or radio button (checked)
//   change   an edit box's or combo box's new text (text)
//   select   a combo item, list row, tab page or tree item (index; -1 for none)
//   expand, collapse  a tree item (index)
//   rclick   a list row (index), or any other control
//   dblclick a list row (index)
//   key      a key pressed in the control (text: the key's name)
//   tick     a window timer
//   close    the window's close button: control is empty
struct Event {
  std::string window{};
  std::string control{};
  std::string name{};
  std::string text{};
  int index = -1;
  bool checked = false;
};
using Handler = std::function<void(const Event&)>;

// Binds a handler to a control's event, replacing an earlier one. A timer's tick is the
// event "tick" of the timer's name. The close button of a window is the event "close"
// of the control "": bound, the handler decides (it may ask, and close_window() or not);
// unbound, the window closes. The main window has no close button.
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
// How long the reply of an event or answer waits for the worker work its handler started
// (run_on_worker), at most. The web console waits 30 s for a reply: this stays below.
inline constexpr int kReplySeconds = 25;

// The effects. Called from a handler, an answer or a tick (or a continuation of
// run_on_worker), they go back with its reply; called elsewhere, or after the reply has
// gone, they go to every page that is open.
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

// Database or file work for a handler, an answer or a tick: work runs on the worker pool
// (core::post_worker_then_logic; it must touch no game state), then `then` runs on the
// logic executor as part of the same reply. The reply of the event or answer stays open
// until the last `then` of its chain has run (a `then` may call run_on_worker again), so
// the message boxes and questions of the chain come back in that reply; after
// kReplySeconds it goes with what it has, and what the chain shows later goes to every
// open page. Nothing waits on the logic executor meanwhile. Called on the logic executor
// outside any handler, the chain's effects go to every open page. A `then` that the
// executor drops at a stop does not run.
void run_on_worker(std::function<void()> work, std::function<void()> then);
// The same for work another layer runs by itself and finishes with a callback on the
// logic executor (地图缓存().重建(完成), ...): hand it the function returned here, which
// runs `then` as part of the reply; the reply stays open until it has run (once), or
// kReplySeconds have passed.
std::function<void()> keep_reply_until(std::function<void()> then);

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

using Reply = std::function<void(Outcome)>;

// All four run on the logic executor. An event changes the control as the page says (the
// text of an edit box, a check box's state, the selected item), leaves its audit line and
// then runs its handler; a refused event changes nothing and leaves no line. `reply` is
// called once, on the logic executor, when the handler and every chain it started with
// run_on_worker have ended (or kReplySeconds have passed): at once when it started none.
void run_event(const PageEvent& event, Reply reply);
// The answer to a question ("ok", "cancel", "yes", "no") or to a menu (its item's number,
// 0 for none); its audit line names the control whose handler asked.
void run_answer(std::uint64_t id, const PageValue& answer, Reply reply);
// The same, returning what the reply holds when the handler returns; what a chain of
// run_on_worker shows later goes to every open page.
Outcome run_event(const PageEvent& event);
Outcome run_answer(std::uint64_t id, const PageValue& answer);

// The audit line of an event or answer: "控制台 <window>.<control> <event>" (the window
// alone for its close button), then the value, if any, quoted as the GM audit quotes its
// arguments; a value above 200 bytes is cut there (at a character's start) and followed
// by " 长度:" and its full length in bytes.
std::string audit_text(std::string_view window, std::string_view control, std::string_view event,
                       const PageValue& value);

// Where effects go that no reply carries; empty drops them.
void set_effect_sink(std::function<void(std::vector<Effect>)> sink);

}  // namespace console
