/*
 * Turns page events, answers to questions and timer ticks into handler calls, and gathers what the
 * handlers show into one reply. An accepted event is checked against the console model, applied to
 * it, audited and passed to its bound handler. Effects emitted meanwhile collect in the OpenReply
 * that t_reply points to, and settle() delivers it once no continuation is outstanding; effects
 * without a live reply go to the sink. One Registry holds handlers, questions, waiting replies and
 * timer ids under a mutex, which is released before handlers run because they call back into
 * functions that lock it.
 */
#include "console/windows.h"

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>

#include "console/gm_request.h"
#include "core/console_model.h"
#include "core/executor.h"
#include "core/log.h"
#include "core/thread_pool.h"

namespace console {
namespace {

using core::ControlKind;

// The pool timer that counts down the open questions; window timers take the ids after it.
constexpr std::int32_t kQuestionTimerId = 1;
// Each tick takes one from every seconds_left, so the limits given in seconds hold only while this
// is 1000.
constexpr std::int32_t kQuestionTickMs = 1000;
// Counted in bytes; read_event refuses a longer key name.
constexpr std::size_t kMaxKeyName = 32;
// The longest value an audit line quotes whole.
constexpr std::size_t kAuditValueBytes = 200;

// The reply of one event, answer or tick while its handler and the worker chains it
// started (run_on_worker) run. Logic executor only.
struct OpenReply {
  Outcome out{};
  Reply deliver{};  // empty once the reply has gone: later effects go to the pages
  int chains = 0;   // continuations of run_on_worker still to run
  std::uint64_t id = 0;  // its entry among the registry's open replies, 0 for none
  // The control whose handler runs: the audit line of an answer names it.
  std::string window{};
  std::string control{};
};

// An open question or menu. The menu flag decides which members count: items and on_choice for a
// menu, buttons and on_answer for a question. An entry is taken out of the map before its
// continuation runs, so that runs at most once.
struct Pending {
  bool menu = false;
  Buttons buttons = Buttons::ok_cancel;
  std::vector<MenuItem> items{};
  std::function<void(Answer)> on_answer{};
  std::function<void(int)> on_choice{};
  int seconds_left = kQuestionSeconds;
  std::string window{};  // whose handler asked
  std::string control{};
};

// A reply waiting for its worker chains, counted down with the questions.
struct WaitingReply {
  std::shared_ptr<OpenReply> reply;
  int seconds_left = kReplySeconds;
};

// The mutex guards the members from handlers to next_timer_id. The pool pointer is atomic because
// timer_pool() reads it without that lock, and the sink has a lock of its own.
struct Registry {
  std::mutex mutex;
  std::map<std::string, Handler, std::less<>> handlers;
  std::map<std::uint64_t, Pending> pending;
  std::map<std::uint64_t, WaitingReply> waiting;
  // Shared by questions and waiting replies. It is incremented before use, so the first id is 1
  // and 0 can mean none. clear_handlers() leaves it alone, so an id handed out before a clear
  // matches no later question.
  std::uint64_t next_id = 0;
  bool counting_down = false;
  std::map<std::string, std::int32_t, std::less<>> timer_ids;
  std::int32_t next_timer_id = kQuestionTimerId + 1;
  std::atomic<core::线程池类*> pool{nullptr};

  // Held shared while the sink runs, exclusively while it is replaced.
  std::shared_mutex sink_mutex;
  std::function<void(std::vector<Effect>)> sink;

  // The pool is looked up at each call, so a timer is removed from the pool in use at that moment.
  // Choose the pool before arming timers, or a removal goes to a different pool than the one that
  // holds the timer.
  core::线程池类& timer_pool() {
    core::线程池类* chosen = pool.load();
    return chosen != nullptr ? *chosen : core::线程池();
  }
};

Registry& registry() {
  // Never destroyed: a timer tick may still look here while the process ends.
  static auto* r = new Registry;
  return *r;
}

// The separator keeps the three parts apart: without it "ab" + "c" and "a" + "bc" would give the
// same key. With an empty event the key ends in the separator, which bound_events() uses as a
// prefix.
std::string handler_key(std::string_view window, std::string_view control, std::string_view event) {
  std::string key(window);
  key += '\x1f';
  key.append(control);
  key += '\x1f';
  key.append(event);
  return key;
}

std::string qualified(std::string_view window, std::string_view control) {
  std::string name(window);
  name += '.';
  name.append(control);
  return name;
}

// The reply of the handler that runs on this thread now.
thread_local std::shared_ptr<OpenReply> t_reply;

// Makes a reply current on this thread and puts the previous one back at the end, also when the
// scope is left by an exception. Scopes can therefore nest, as when a handler calls the
// synchronous run_event().
class ReplyScope {
 public:
  explicit ReplyScope(std::shared_ptr<OpenReply> reply) : previous_(std::exchange(t_reply, std::move(reply))) {}
  ~ReplyScope() { t_reply = std::move(previous_); }
  ReplyScope(const ReplyScope&) = delete;
  ReplyScope& operator=(const ReplyScope&) = delete;

 private:
  std::shared_ptr<OpenReply> previous_;
};

// The shared lock is held during the sink's call, so the sink must not call set_effect_sink():
// that would wait for a lock its own thread holds. With no sink set the effects are dropped.
void send_to_pages(std::vector<Effect> effects) {
  if (effects.empty()) return;
  Registry& r = registry();
  std::shared_lock lock(r.sink_mutex);
  if (r.sink) r.sink(std::move(effects));
}

// An effect joins the current reply only while that reply can still be delivered. Once deliver has
// been taken, adding to out would lose the effect, so it goes straight to the pages as a batch of
// one.
void emit(Effect effect) {
  if (t_reply && t_reply->deliver) {
    t_reply->out.effects.push_back(std::move(effect));
    return;
  }
  std::vector<Effect> one;
  one.push_back(std::move(effect));
  send_to_pages(std::move(one));
}

Reply to_pages() {
  return [](Outcome out) { send_to_pages(std::move(out.effects)); };
}

// For handlers that no page request started. Since deliver is set, emit() collects their effects
// and settle() sends them to the sink as one batch.
std::shared_ptr<OpenReply> pages_reply() {
  auto reply = std::make_shared<OpenReply>();
  reply->deliver = to_pages();
  return reply;
}

// Returns a copy, so the caller can run the handler without the lock and the handler may rebind or
// clear its own event while it runs. An empty Handler means nothing is bound.
Handler find_handler(std::string_view window, std::string_view control, std::string_view event) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.handlers.find(handler_key(window, control, event));
  return it == r.handlers.end() ? Handler() : it->second;
}

// Runs a handler as part of a reply; a handler that throws is logged and its effects so
// far still count.
void run_in(const std::shared_ptr<OpenReply>& reply, const std::function<void()>& body) {
  ReplyScope scope(reply);
  core::run_task(body);
}

void forget_waiting(std::uint64_t id) {
  if (id == 0) return;
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.waiting.erase(id);
}

// Sends the reply once nothing of its chain is left to run.
void settle(const std::shared_ptr<OpenReply>& reply) {
  if (reply->chains > 0 || !reply->deliver) return;
  Reply deliver = std::exchange(reply->deliver, {});
  forget_waiting(std::exchange(reply->id, 0));
  deliver(std::exchange(reply->out, Outcome{}));
}

// Fills in status and error but keeps version_before, which the caller has already set.
Outcome refuse(Outcome out, int status, std::string error) {
  out.status = status;
  out.error = std::move(error);
  return out;
}

void count_down_questions();

// Arms the question countdown unless it runs. Not under the registry's lock.
void start_countdown() {
  Registry& r = registry();
  {
    std::lock_guard lock(r.mutex);
    if (r.counting_down) return;
    // Set before the timer is armed and under the lock, so of two callers only one goes on to arm
    // it. It is taken back below when arming fails, which lets the next question or waiting reply
    // try again.
    r.counting_down = true;
  }
  const bool armed =
      r.timer_pool().加入计时(kQuestionTickMs, core::计时键{core::计时类别::窗口, kQuestionTimerId},
                            [](std::int32_t) { count_down_questions(); });
  if (!armed) {
    // Without a timer thread the questions wait for their answer.
    std::lock_guard lock(r.mutex);
    r.counting_down = false;
  }
}

// Runs the continuation of an entry already taken out of the registry. An empty answer, as passed
// on expiry, gives a menu 0 and a question Answer::cancel, and so does the text "cancel" for a
// question.
void finish(std::uint64_t id, Pending& p, const PageValue& answer, const std::shared_ptr<OpenReply>& reply) {
  run_in(reply,
      [&] {
        if (p.menu) {
          const std::int64_t* chosen = std::get_if<std::int64_t>(&answer);
          if (p.on_choice) p.on_choice(chosen == nullptr ? 0 : static_cast<int>(*chosen));
          return;
        }
        Answer a = Answer::cancel;
        if (const std::string* text = std::get_if<std::string>(&answer)) {
          if (*text == "ok") a = Answer::ok;
          if (*text == "yes") a = Answer::yes;
          if (*text == "no") a = Answer::no;
        }
        if (p.on_answer) p.on_answer(a);
      });
  // Every other page that shows the question closes it.
  send_to_pages({Effect{.kind = Effect::Kind::dismiss, .id = id}});
}

// One tick of the countdown. Expired entries are moved out under the lock and handled after it is
// released, since their continuations may call ask() or run_on_worker(), which lock it again. A
// question starting at 120 expires on its 120th tick; if the timer was already running, its first
// tick can come after less than a second.
void count_down_questions() {
  Registry& r = registry();
  std::vector<std::pair<std::uint64_t, Pending>> expired;
  std::vector<std::shared_ptr<OpenReply>> overdue;
  bool stop = false;
  {
    std::lock_guard lock(r.mutex);
    for (auto it = r.pending.begin(); it != r.pending.end();) {
      if (--it->second.seconds_left <= 0) {
        expired.emplace_back(it->first, std::move(it->second));
        it = r.pending.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = r.waiting.begin(); it != r.waiting.end();) {
      if (--it->second.seconds_left <= 0) {
        overdue.push_back(std::move(it->second.reply));
        it = r.waiting.erase(it);
      } else {
        ++it;
      }
    }
    if (r.pending.empty() && r.waiting.empty() && r.counting_down) {
      r.counting_down = false;
      stop = true;
    }
  }
  // The timer goes before the expired continuations run. One that asks a new question finds
  // counting_down false and arms the timer afresh; removing it after them would take that new
  // timer away.
  if (stop) r.timer_pool().移除计时(core::计时键{core::计时类别::窗口, kQuestionTimerId});
  for (auto& [id, p] : expired) {
    const std::shared_ptr<OpenReply> reply = pages_reply();
    finish(id, p, PageValue{}, reply);
    settle(reply);
  }
  // What the chain shows from now on goes to the pages.
  for (const std::shared_ptr<OpenReply>& reply : overdue) {
    // The entry has already been erased above, so the id is cleared to match. The chain keeps its
    // pointer to the reply, and when it ends settle() finds deliver empty and sends nothing twice.
    reply->id = 0;
    if (!reply->deliver) continue;
    Reply deliver = std::exchange(reply->deliver, {});
    deliver(std::exchange(reply->out, Outcome{}));
  }
}

// Stores the question before the caller emits its effect, so the id that the page receives can
// already be answered.
std::uint64_t add_pending(Pending p) {
  Registry& r = registry();
  std::uint64_t id = 0;
  {
    std::lock_guard lock(r.mutex);
    id = ++r.next_id;
    r.pending.emplace(id, std::move(p));
  }
  start_countdown();
  return id;
}

// A menu takes 0 for none or the number of an enabled item. With three items 0 to 3 are in range,
// and 2 is accepted only if items[1] is enabled. A question takes "cancel" whatever its buttons
// are, including yes_no.
bool valid_answer(const Pending& p, const PageValue& answer) {
  if (p.menu) {
    const std::int64_t* chosen = std::get_if<std::int64_t>(&answer);
    if (chosen == nullptr || *chosen < 0 || *chosen > static_cast<std::int64_t>(p.items.size())) return false;
    return *chosen == 0 || p.items[static_cast<std::size_t>(*chosen - 1)].enabled;
  }
  const std::string* text = std::get_if<std::string>(&answer);
  if (text == nullptr) return false;
  if (*text == "cancel") return true;
  if (p.buttons == Buttons::ok_cancel) return *text == "ok";
  return *text == "yes" || *text == "no";
}

// A tick without a handler does nothing, but its timer goes on. Unlike a page event, a tick runs
// whether or not its window is open, and it leaves no audit line.
void tick(const std::string& window, const std::string& timer) {
  Handler handler = find_handler(window, timer, "tick");
  if (!handler) return;
  const Event event{.window = window, .control = timer, .name = "tick"};
  const std::shared_ptr<OpenReply> reply = pages_reply();
  reply->window = window;
  reply->control = timer;
  run_in(reply, [&] { handler(event); });
  settle(reply);
}

bool window_open(std::string_view window) {
  for (const core::WindowState& w : core::ConsoleModel::instance().windows()) {
    if (w.name == window) return w.open;
  }
  return false;
}

// The number of entries an index may point into; each kind keeps them in a different member, and
// combo boxes and tabs use items.
std::size_t choices(const core::ControlState& c) {
  if (c.kind == ControlKind::list) return c.rows.size();
  if (c.kind == ControlKind::tree) return c.tree.size();
  return c.items.size();
}

// The page's value as the event's own; nullopt when it does not fit the control.
std::optional<Event> read_event(const PageEvent& in, const core::ControlState& c) {
  Event ev{.window = in.window, .control = in.control, .name = in.event};
  const auto* text = std::get_if<std::string>(&in.value);
  const auto* number = std::get_if<std::int64_t>(&in.value);
  const auto* flag = std::get_if<bool>(&in.value);
  const bool none = std::holds_alternative<std::monostate>(in.value);
  // Accepts -1 for no entry up to the last index: with three rows, -1 to 2. The events that need
  // an actual entry also test for 0 or above.
  auto index_in_range = [&] {
    return number != nullptr && *number >= -1 && *number < static_cast<std::int64_t>(choices(c));
  };
  const ControlKind k = c.kind;
  if (in.event == "click") {
    if (k == ControlKind::check && flag != nullptr) {
      ev.checked = *flag;
      return ev;
    }
    // A radio button is ticked by a click, never cleared.
    if (k == ControlKind::radio && flag != nullptr && *flag) {
      ev.checked = true;
      return ev;
    }
    if ((k == ControlKind::button || k == ControlKind::label || k == ControlKind::picture ||
         k == ControlKind::group) &&
        none) {
      return ev;
    }
    return std::nullopt;
  }
  if (in.event == "change") {
    if ((k == ControlKind::edit || k == ControlKind::memo || k == ControlKind::combo) && text != nullptr) {
      ev.text = *text;
      return ev;
    }
    return std::nullopt;
  }
  if (in.event == "select") {
    if ((k == ControlKind::combo || k == ControlKind::list || k == ControlKind::tabs || k == ControlKind::tree) &&
        index_in_range()) {
      ev.index = static_cast<int>(*number);
      return ev;
    }
    return std::nullopt;
  }
  if (in.event == "expand" || in.event == "collapse") {
    if (k == ControlKind::tree && index_in_range() && *number >= 0) {
      ev.index = static_cast<int>(*number);
      return ev;
    }
    return std::nullopt;
  }
  if (in.event == "rclick") {
    // A list must send a row index, where -1 is allowed; any other control must send no value at
    // all.
    if (k == ControlKind::list && index_in_range()) {
      ev.index = static_cast<int>(*number);
      return ev;
    }
    if (k != ControlKind::list && none) return ev;
    return std::nullopt;
  }
  // A list row opened by a double-click.
  if (in.event == "dblclick") {
    if (k == ControlKind::list && index_in_range() && *number >= 0) {
      ev.index = static_cast<int>(*number);
      return ev;
    }
    return std::nullopt;
  }
  if (in.event == "key") {
    if (text != nullptr && !text->empty() && text->size() <= kMaxKeyName) {
      ev.text = *text;
      return ev;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// What the event changes in the model before its handler runs.
void apply(const Event& ev, const core::ControlState& c) {
  auto& model = core::ConsoleModel::instance();
  const std::string name = qualified(ev.window, ev.control);
  if (ev.name == "click" && (c.kind == ControlKind::check || c.kind == ControlKind::radio)) {
    model.set_check(name, ev.checked);
  } else if (ev.name == "change") {
    model.set_edit(name, ev.text);
  } else if (ev.name == "select" || ((ev.name == "rclick" || ev.name == "dblclick") && c.kind == ControlKind::list)) {
    model.set_selected(name, ev.index);
  }
}

}  // namespace

void on(std::string_view window, std::string_view control, std::string_view event, Handler handler) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  r.handlers[handler_key(window, control, event)] = std::move(handler);
}

std::vector<std::string> bound_events(std::string_view window, std::string_view control) {
  Registry& r = registry();
  // The map is sorted, so all keys with this prefix lie next to each other and the walk can stop
  // at the first that lacks it. For window "w" and control "c", only the part after the second
  // separator, such as "click", is returned.
  std::string prefix = handler_key(window, control, "");
  std::vector<std::string> events;
  std::lock_guard lock(r.mutex);
  for (auto it = r.handlers.lower_bound(prefix); it != r.handlers.end() && it->first.starts_with(prefix); ++it) {
    events.push_back(it->first.substr(prefix.size()));
  }
  return events;
}

// Open questions are dropped without calling their continuations. A waiting reply loses its time
// limit, but a chain still running holds it and sends it when it ends. Timer ids are collected
// under the lock and the timers removed after it is released.
void clear_handlers() {
  Registry& r = registry();
  std::vector<std::int32_t> timers;
  bool counting = false;
  {
    std::lock_guard lock(r.mutex);
    r.handlers.clear();
    r.pending.clear();
    r.waiting.clear();
    for (const auto& [name, id] : r.timer_ids) timers.push_back(id);
    r.timer_ids.clear();
    counting = std::exchange(r.counting_down, false);
  }
  if (counting) timers.push_back(kQuestionTimerId);
  for (std::int32_t id : timers) r.timer_pool().移除计时(core::计时键{core::计时类别::窗口, id});
}

void message_box(std::string_view text, std::string_view title) {
  emit(Effect{.kind = Effect::Kind::message, .text = std::string(text), .title = std::string(title)});
}

namespace {

// The control whose handler runs now, for the audit of the answer to what it asks.
std::pair<std::string, std::string> asker() {
  if (!t_reply) return {};
  return {t_reply->window, t_reply->control};
}

}  // namespace

void ask(std::string_view text, std::string_view title, Buttons buttons, std::function<void(Answer)> then) {
  auto [window, control] = asker();
  const std::uint64_t id = add_pending(
      Pending{.buttons = buttons, .on_answer = std::move(then), .window = std::move(window), .control = std::move(control)});
  emit(Effect{.kind = Effect::Kind::question,
              .text = std::string(text),
              .title = std::string(title),
              .buttons = buttons,
              .id = id});
}

void popup_menu(std::vector<MenuItem> items, std::function<void(int)> then) {
  // The page gets a copy, because the original list moves into the pending entry, where
  // valid_answer() needs it to check the choice.
  std::vector<MenuItem> shown = items;
  auto [window, control] = asker();
  const std::uint64_t id = add_pending(Pending{.menu = true,
                                               .items = std::move(items),
                                               .on_choice = std::move(then),
                                               .window = std::move(window),
                                               .control = std::move(control)});
  emit(Effect{.kind = Effect::Kind::menu, .id = id, .items = std::move(shown)});
}

bool open_window(std::string_view window, bool modal) {
  auto& model = core::ConsoleModel::instance();
  if (!model.window_exists(window)) return false;
  // The model changes before the effect is emitted. The effect is emitted even if the window was
  // open already.
  model.set_window_open(window, true, modal);
  emit(Effect{.kind = Effect::Kind::open, .window = std::string(window), .modal = modal});
  return true;
}

void close_window(std::string_view window) {
  auto& model = core::ConsoleModel::instance();
  if (!model.window_exists(window)) return;
  model.set_window_open(window, false);
  emit(Effect{.kind = Effect::Kind::close, .window = std::string(window)});
}

void copy_to_clipboard(std::string_view text) {
  emit(Effect{.kind = Effect::Kind::clipboard, .text = std::string(text)});
}

void open_url(std::string_view url) { emit(Effect{.kind = Effect::Kind::url, .text = std::string(url)}); }

bool set_timer(std::string_view window, std::string_view timer, std::int32_t period_ms) {
  Registry& r = registry();
  const std::string name = qualified(window, timer);
  std::int32_t id = 0;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.timer_ids.find(name);
    if (it == r.timer_ids.end()) {
      // Stopping a timer that was never set succeeds without using up an id.
      if (period_ms <= 0) return true;
      it = r.timer_ids.emplace(name, r.next_timer_id++).first;
    }
    // The id stays with the name, even after the timer is stopped, so a new period or a stop uses
    // the same key as before.
    id = it->second;
  }
  const core::计时键 key{core::计时类别::窗口, id};
  if (period_ms <= 0) return r.timer_pool().移除计时(key);
  // The names are copied into the callback, since the views passed in need not outlive this call.
  return r.timer_pool().加入计时(period_ms, key,
                                [w = std::string(window), t = std::string(timer)](std::int32_t) { tick(w, t); });
}

// Null goes back to core::线程池(). Only the pointer is kept, so the pool must live as long as it is
// named here.
void use_timer_pool(core::线程池类* pool) { registry().pool = pool; }

namespace {

void audit(std::string_view window, std::string_view control, std::string_view event, const PageValue& value) {
  core::log_line(kGmAuditChannel, audit_text(window, control, event, value));
}

std::shared_ptr<OpenReply> open_reply(Outcome out, Reply deliver, std::string_view window, std::string_view control) {
  auto reply = std::make_shared<OpenReply>();
  reply->out = std::move(out);
  reply->deliver = std::move(deliver);
  reply->window = std::string(window);
  reply->control = std::string(control);
  return reply;
}

// The window's close button: its handler decides, else the window closes.
std::shared_ptr<OpenReply> begin_close(const PageEvent& in, Outcome out, Reply& deliver) {
  if (in.window == core::kMainWindow || !std::holds_alternative<std::monostate>(in.value)) {
    deliver(refuse(std::move(out), 400, "事件无效"));
    return nullptr;
  }
  if (!window_open(in.window)) {
    deliver(refuse(std::move(out), 409, "窗口未打开"));
    return nullptr;
  }
  audit(in.window, "", "close", in.value);
  auto reply = open_reply(std::move(out), std::move(deliver), in.window, "");
  const Event ev{.window = in.window, .name = "close"};
  Handler handler = find_handler(in.window, "", "close");
  // The default close also runs inside the reply, so its close effect goes back to the page that
  // asked instead of to the sink.
  run_in(reply, [&] {
    if (handler) {
      handler(ev);
    } else {
      close_window(ev.window);
    }
  });
  return reply;
}

// Runs the event's handler; nullptr when the event was refused (and answered).
std::shared_ptr<OpenReply> begin_event(const PageEvent& in, Reply deliver) {
  auto& model = core::ConsoleModel::instance();
  Outcome out;
  // Read before apply(), which may already change the model.
  out.version_before = model.version();
  if (!model.window_exists(in.window)) {
    deliver(refuse(std::move(out), 404, "没有这个窗口"));
    return nullptr;
  }
  if (in.control.empty() && in.event == "close") return begin_close(in, std::move(out), deliver);
  const std::optional<core::ControlState> c = model.control(qualified(in.window, in.control));
  if (!c) {
    deliver(refuse(std::move(out), 404, "没有这个控件"));
    return nullptr;
  }
  if (!window_open(in.window) || !c->enabled || !c->visible) {
    deliver(refuse(std::move(out), 409, "控件不可用"));
    return nullptr;
  }
  const std::optional<Event> ev = read_event(in, *c);
  if (!ev) {
    deliver(refuse(std::move(out), 400, "事件无效"));
    return nullptr;
  }
  apply(*ev, *c);
  audit(in.window, in.control, in.event, in.value);
  auto reply = open_reply(std::move(out), std::move(deliver), in.window, in.control);
  if (Handler handler = find_handler(ev->window, ev->control, ev->name)) run_in(reply, [&] { handler(*ev); });
  return reply;
}

std::shared_ptr<OpenReply> begin_answer(std::uint64_t id, const PageValue& answer, Reply deliver) {
  Registry& r = registry();
  Outcome out;
  out.version_before = core::ConsoleModel::instance().version();
  Pending p;
  {
    std::lock_guard lock(r.mutex);
    auto it = r.pending.find(id);
    if (it == r.pending.end()) {
      deliver(refuse(std::move(out), 404, "问题已关闭"));
      return nullptr;
    }
    if (!valid_answer(it->second, answer)) {
      deliver(refuse(std::move(out), 400, "回答无效"));
      return nullptr;
    }
    // Taken out under the same lock as the check, so when two pages answer one question the second
    // gets 404. A refused answer leaves the question open, and it can be answered again.
    p = std::move(it->second);
    r.pending.erase(it);
  }
  audit(p.window, p.control, "answer", answer);
  auto reply = open_reply(std::move(out), std::move(deliver), p.window, p.control);
  finish(id, p, answer, reply);
  return reply;
}

// The synchronous form: what the reply holds now; the rest of its chain to the pages.
template <class Begin>
Outcome now(Begin begin) {
  auto done = std::make_shared<std::optional<Outcome>>();
  const std::shared_ptr<OpenReply> reply = begin([done](Outcome out) { *done = std::move(out); });
  if (reply) settle(reply);
  if (*done) return std::move(**done);
  Outcome partial = std::exchange(reply->out, Outcome{});
  reply->deliver = to_pages();
  return partial;
}

}  // namespace

void run_event(const PageEvent& event, Reply reply) {
  if (const std::shared_ptr<OpenReply> open = begin_event(event, std::move(reply))) settle(open);
}

void run_answer(std::uint64_t id, const PageValue& answer, Reply reply) {
  if (const std::shared_ptr<OpenReply> open = begin_answer(id, answer, std::move(reply))) settle(open);
}

Outcome run_event(const PageEvent& event) {
  return now([&](Reply reply) { return begin_event(event, std::move(reply)); });
}

Outcome run_answer(std::uint64_t id, const PageValue& answer) {
  return now([&](Reply reply) { return begin_answer(id, answer, std::move(reply)); });
}

// Must be called on the handler's own thread, where t_reply names its reply; if that has gone or
// there is none, a new one for the pages is used. Only the first chain registers the reply for the
// countdown, so the 25 seconds cover all its chains together, not each step. If the returned
// function is never called, chains stays above 0 and only the countdown sends the reply.
std::function<void()> keep_reply_until(std::function<void()> then) {
  std::shared_ptr<OpenReply> reply = t_reply;
  if (!reply || !reply->deliver) reply = pages_reply();
  if (reply->chains++ == 0 && reply->id == 0) {
    Registry& r = registry();
    {
      std::lock_guard lock(r.mutex);
      reply->id = ++r.next_id;
      r.waiting.emplace(reply->id, WaitingReply{reply});
    }
    start_countdown();
  }
  // The flag is shared because copies of a std::function would each have their own bool. A second
  // call, through any copy, then does nothing; otherwise it would lower chains twice.
  return [reply, then = std::move(then), ran = std::make_shared<bool>(false)] {
    if (std::exchange(*ran, true)) return;
    run_in(reply, then);
    // Lowered only after the continuation has run. If that calls run_on_worker() again, chains
    // goes from 1 to 2 and back to 1, and settle() keeps the reply open for the next step.
    --reply->chains;
    settle(reply);
  };
}

void run_on_worker(std::function<void()> work, std::function<void()> then) {
  // keep_reply_until() is evaluated here, before the work is posted, because t_reply is
  // thread-local and would not name this reply on a worker thread.
  core::post_worker_then_logic(std::move(work), keep_reply_until(std::move(then)));
}

std::string audit_text(std::string_view window, std::string_view control, std::string_view event,
                       const PageValue& value) {
  std::string line = "控制台 ";
  line += window;
  if (!control.empty()) {
    line += '.';
    line += control;
  }
  line += ' ';
  line += event;
  std::string text;
  if (const auto* s = std::get_if<std::string>(&value)) {
    text = *s;
  } else if (const auto* n = std::get_if<std::int64_t>(&value)) {
    text = std::to_string(*n);
  } else if (const auto* b = std::get_if<bool>(&value)) {
    text = *b ? "true" : "false";
  } else {
    // An event without a value ends after its name, with no quotes.
    return line;
  }
  line += ' ';
  if (text.size() <= kAuditValueBytes) {
    line += 审计引号(text);
    return line;
  }
  // Cut before the character that would cross the limit, never inside it.
  std::size_t cut = kAuditValueBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  // If a three-byte character fills bytes 198 to 200, the byte at 200 is a continuation byte, so
  // cut steps back to 198 and 198 bytes are quoted. The length that follows is that of the whole
  // text.
  line += 审计引号(std::string_view(text).substr(0, cut));
  line += " 长度:";
  line += std::to_string(text.size());
  return line;
}

void set_effect_sink(std::function<void(std::vector<Effect>)> sink) {
  Registry& r = registry();
  // Waits for sink calls in progress, so once this returns the old sink is no longer running and
  // what it refers to may be destroyed.
  std::unique_lock lock(r.sink_mutex);
  r.sink = std::move(sink);
}

}  // namespace console
