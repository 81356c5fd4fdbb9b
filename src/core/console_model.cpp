/*
 * Keeps the console's windows, controls, log lines, settings and job list in memory, behind one
 * mutex. Writers make a window or control on first use, so code may write to one before it is
 * defined. A change to a window, a control or the job list takes the next number of one version
 * counter, and changes_since uses those numbers to pick what a viewer has not seen. Log lines have
 * a sequence of their own, read with log_since. The change listener is called after the mutex is
 * released, so it may read the model.
 */
#include "core/console_model.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace core {

// The switch has no default label, so a compiler can warn when a new kind is left out. A value
// outside the enumeration falls through to "edit".
std::string_view kind_name(ControlKind kind) {
  switch (kind) {
    case ControlKind::label: return "label";
    case ControlKind::edit: return "edit";
    case ControlKind::memo: return "memo";
    case ControlKind::button: return "button";
    case ControlKind::check: return "check";
    case ControlKind::radio: return "radio";
    case ControlKind::combo: return "combo";
    case ControlKind::list: return "list";
    case ControlKind::tabs: return "tabs";
    case ControlKind::group: return "group";
    case ControlKind::status: return "status";
    case ControlKind::log: return "log";
    case ControlKind::picture: return "picture";
    case ControlKind::progress: return "progress";
    case ControlKind::tree: return "tree";
  }
  return "edit";
}

// Splits at the first dot only: "w.a.b" is control "a.b" of window "w", so a control's name may
// hold dots but its window's may not. A name without a dot belongs to the main window.
std::pair<std::string_view, std::string_view> split_control_name(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return {kMainWindow, name};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// The methods in here take no lock: the caller must hold the mutex. It is not recursive, so code
// that holds it must not call a public method that locks it.
struct ConsoleModel::State {
  mutable std::mutex mutex;
  // Counts lines for each channel, not for all of them together.
  std::size_t log_capacity = 5000;
  struct Line {
    // Drawn from one counter for all channels, so it gives the order of lines across them and
    // rises within each deque.
    std::uint64_t seq;
    std::string text;
  };
  std::map<std::string, std::deque<Line>, std::less<>> logs;
  // Keyed by "window.control" (the main window's name written out).
  struct Control {
    ControlState state;
    // Its place in listings. The map sorts by name, so the order in which controls were made or
    // defined has to be kept apart.
    std::uint64_t order = 0;
  };
  std::map<std::string, Control, std::less<>> controls;
  struct Window {
    WindowState state;
    std::uint64_t order = 0;
  };
  std::map<std::string, Window, std::less<>> windows;
  std::map<std::string, double, std::less<>> settings;
  std::vector<JobRow> jobs;
  // The version at the job list's last change. The list is versioned as a whole, not by row.
  std::uint64_t jobs_version = 0;
  // This counter, seq and order only go up, and reset leaves them alone, so a position a viewer
  // holds stays comparable.
  std::uint64_t version = 0;
  std::uint64_t seq = 0;
  std::uint64_t order = 0;

  // Held shared while the listener runs, exclusively while it is replaced.
  std::shared_mutex listener_mutex;
  // Has its own mutex so that it can run without the model's lock and still not be replaced in the
  // middle of a call.
  std::function<void()> listener;

  std::uint64_t bump() { return ++version; }

  // Finds the window or makes it, closed unless it is the main one. Map nodes do not move, so the
  // reference outlives later insertions; reset_windows ends it.
  Window& window(std::string_view name) {
    auto it = windows.find(name);
    if (it == windows.end()) {
      Window w;
      w.state.name = std::string(name);
      w.state.open = name == kMainWindow;
      w.state.version = bump();
      w.order = ++order;
      it = windows.emplace(std::string(name), std::move(w)).first;
    }
    return it->second;
  }

  // Gives both spellings of a main-window control the same key: "x" becomes the main window's
  // name, a dot and "x". Each lookup must go through it, or one control could be stored twice.
  static std::string key(std::string_view name) {
    const auto [w, c] = split_control_name(name);
    std::string k(w);
    k += '.';
    k.append(c);
    return k;
  }

  // Returns null for an unknown name and makes nothing, so the read methods add no controls.
  Control* find(std::string_view name) {
    auto it = controls.find(key(name));
    return it == controls.end() ? nullptr : &it->second;
  }
  const Control* find(std::string_view name) const {
    auto it = controls.find(key(name));
    return it == controls.end() ? nullptr : &it->second;
  }

  // The control of that name, made with the given kind when it does not exist (which
  // sets created).
  Control& get(std::string_view name, ControlKind kind, bool& created) {
    std::string k = key(name);
    auto it = controls.find(k);
    if (it != controls.end()) return it->second;
    // Set only here and never cleared, so the caller must start it at false. Many callers return
    // it as their "changed" result, which makes the creation of a control reach the listener.
    created = true;
    const auto [w, c] = split_control_name(name);
    // Makes the window as well, so each control has a window to be listed under.
    window(w);
    Control control;
    control.state.window = std::string(w);
    control.state.name = std::string(c);
    control.state.kind = kind;
    control.state.version = bump();
    control.order = ++order;
    return controls.emplace(std::move(k), std::move(control)).first->second;
  }

  // Must follow each change of a control that is to reach viewers: changes_since compares
  // versions, not contents.
  void touch(Control& c) { c.state.version = bump(); }

  // Makes the main window again at once, as the constructor does, so the model is never without
  // it.
  void reset_windows() {
    controls.clear();
    windows.clear();
    window(kMainWindow);
  }
};

// Built on the first call; the language makes that safe when several threads come first together.
ConsoleModel& ConsoleModel::instance() {
  static ConsoleModel model;
  return model;
}

ConsoleModel::ConsoleModel() : state_(new State) { state_->window(kMainWindow); }

namespace {

// Call it without the model's mutex. The shared lock lets several threads run the listener at
// once, so the listener has to bear that; it must not replace itself, as that needs the same mutex
// exclusively.
void notify(ConsoleModel::State& s) {
  std::shared_lock lock(s.listener_mutex);
  if (s.listener) s.listener();
}

// Runs a change under the model's lock, then tells the listener when it changed anything.
template <class F>
void change(ConsoleModel::State& s, F&& f) {
  // The function passed in returns whether viewers have something new. The inner block ends before
  // notify, which releases the mutex first: a listener that reads the model would otherwise wait
  // for its own thread.
  bool changed = false;
  {
    std::lock_guard lock(s.mutex);
    changed = f();
  }
  if (changed) notify(s);
}

// Sets one member of a control (enabled, visible, its text or hint); a control that does
// not exist yet is made with the kind given.
template <class T, class V>
void set_member(ConsoleModel::State& s, std::string_view name, T ControlState::*member, const V& value,
                ControlKind kind = ControlKind::button) {
  change(s, [&] {
    bool changed = false;
    ConsoleModel::State::Control& c = s.get(name, kind, changed);
    // An equal value takes no new version, so repeated writes cause no traffic. The answer is
    // still true if the control was made just now.
    if (c.state.*member == value) return changed;
    c.state.*member = T(value);
    s.touch(c);
    return true;
  });
}

}  // namespace

// A line takes a sequence number but no version, so viewers fetch it by log_seq. The listener is
// told of each line.
void ConsoleModel::append_log(std::string_view channel, std::string_view line) {
  {
    std::lock_guard lock(state_->mutex);
    auto it = state_->logs.find(channel);
    if (it == state_->logs.end()) {
      it = state_->logs.emplace(std::string(channel), std::deque<State::Line>{}).first;
      // Every channel has its log box in the main window.
      bool created = false;
      // Made only with a new channel, which is why reset has to clear the logs together with the
      // controls.
      state_->get(std::string(kMainWindow) + "." + std::string(channel), ControlKind::log, created);
    }
    // The line goes in before the oldest ones are dropped, so the newest always stays.
    it->second.push_back(State::Line{++state_->seq, std::string(line)});
    while (it->second.size() > state_->log_capacity) it->second.pop_front();
  }
  notify(*state_);
}

std::vector<std::string> ConsoleModel::log_lines(std::string_view channel) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->logs.find(channel);
  if (it == state_->logs.end()) return {};
  std::vector<std::string> lines;
  lines.reserve(it->second.size());
  for (const State::Line& l : it->second) lines.push_back(l.text);
  return lines;
}

// Zero counts as one, so a channel keeps its newest line. A smaller limit trims a channel at its
// next append, not here.
void ConsoleModel::set_log_capacity(std::size_t lines) {
  std::lock_guard lock(state_->mutex);
  state_->log_capacity = lines == 0 ? 1 : lines;
}

std::vector<LogEntry> ConsoleModel::log_since(std::uint64_t seq, std::size_t limit) const {
  std::vector<LogEntry> out;
  std::lock_guard lock(state_->mutex);
  for (const auto& [channel, lines] : state_->logs) {
    // A binary search is enough, as sequence numbers rise within a channel.
    auto first = std::upper_bound(lines.begin(), lines.end(), seq,
                                  [](std::uint64_t s, const State::Line& l) { return s < l.seq; });
    for (auto it = first; it != lines.end(); ++it) out.push_back(LogEntry{it->seq, channel, it->text});
  }
  // Must come before the cut: the lines were gathered channel by channel, and cutting first would
  // lose older lines of the later channels.
  std::sort(out.begin(), out.end(), [](const LogEntry& a, const LogEntry& b) { return a.seq < b.seq; });
  if (out.size() > limit) out.resize(limit);
  return out;
}

// The count holds for each channel, so a busy one cannot push out a quiet one: of 5 lines with a
// count of 2, the first 3 are skipped.
std::vector<LogEntry> ConsoleModel::log_tail(std::size_t per_channel) const {
  std::vector<LogEntry> out;
  std::lock_guard lock(state_->mutex);
  for (const auto& [channel, lines] : state_->logs) {
    const std::size_t skip = lines.size() > per_channel ? lines.size() - per_channel : 0;
    for (auto it = lines.begin() + static_cast<std::ptrdiff_t>(skip); it != lines.end(); ++it) {
      out.push_back(LogEntry{it->seq, channel, it->text});
    }
  }
  std::sort(out.begin(), out.end(), [](const LogEntry& a, const LogEntry& b) { return a.seq < b.seq; });
  return out;
}

std::uint64_t ConsoleModel::log_seq() const {
  std::lock_guard lock(state_->mutex);
  return state_->seq;
}

// Kind, parent and page are replaced even on a control that exists, and it moves to the end of the
// order. Defining controls in display order therefore gives that order in controls().
void ConsoleModel::define(std::string_view name, ControlKind kind, std::string_view text, std::string_view parent,
                          int page) {
  State& s = *state_;
  change(s, [&] {
    bool created = false;
    State::Control& c = s.get(name, kind, created);
    // The text applies only to a new control, so what was written before the definition is kept.
    if (created) c.state.text = std::string(text);
    c.state.kind = kind;
    c.state.parent = std::string(parent);
    c.state.page = page;
    // A control defined after something wrote to it takes its place in the definition.
    c.order = ++s.order;
    s.touch(c);
    return true;
  });
}

// Returns a copy, which later changes do not reach.
std::optional<ControlState> ConsoleModel::control(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  if (c == nullptr) return std::nullopt;
  return c->state;
}

void ConsoleModel::set_edit(std::string_view name, std::string_view text) {
  set_member(*state_, name, &ControlState::text, text, ControlKind::edit);
}

std::string ConsoleModel::edit(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr ? std::string() : c->state.text;
}

// A control made here is a plain check; the radio rule holds only for one already defined as a
// radio.
void ConsoleModel::set_check(std::string_view name, bool checked) {
  State& s = *state_;
  change(s, [&] {
    bool changed = false;
    State::Control& c = s.get(name, ControlKind::check, changed);
    if (c.state.checked != checked) {
      c.state.checked = checked;
      s.touch(c);
      changed = true;
    }
    // Checking a radio clears the others with the same window and parent. Unchecking one selects
    // no other, so a group may have none checked.
    if (checked && c.state.kind == ControlKind::radio) {
      for (auto& [key, other] : s.controls) {
        // Skipping radios that are already clear saves them a needless new version.
        if (&other == &c || other.state.kind != ControlKind::radio || !other.state.checked) continue;
        if (other.state.window != c.state.window || other.state.parent != c.state.parent) continue;
        other.state.checked = false;
        s.touch(other);
        changed = true;
      }
    }
    return changed;
  });
}

bool ConsoleModel::check(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c != nullptr && c->state.checked;
}

void ConsoleModel::set_enabled(std::string_view name, bool enabled) {
  set_member(*state_, name, &ControlState::enabled, enabled);
}

// An unknown control counts as enabled, and visible() answers likewise, so code may ask before the
// control is defined.
bool ConsoleModel::enabled(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr || c->state.enabled;
}

void ConsoleModel::set_visible(std::string_view name, bool visible) {
  set_member(*state_, name, &ControlState::visible, visible);
}

bool ConsoleModel::visible(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr || c->state.visible;
}

void ConsoleModel::set_hint(std::string_view name, std::string_view hint) {
  set_member(*state_, name, &ControlState::hint, hint);
}

std::string ConsoleModel::hint(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr ? std::string() : c->state.hint;
}

// The selection goes too, as its index pointed into the items removed. A clear counts as a change
// even when the list was empty.
void ConsoleModel::combo_clear(std::string_view name) {
  State& s = *state_;
  change(s, [&] {
    bool created = false;
    State::Control& c = s.get(name, ControlKind::combo, created);
    c.state.items.clear();
    c.state.selected = -1;
    s.touch(c);
    return true;
  });
}

// Adds at the end, so earlier indexes and the selection stay right. Equal texts or values are not
// merged.
void ConsoleModel::combo_add(std::string_view name, std::string_view text, std::int32_t value) {
  State& s = *state_;
  change(s, [&] {
    bool created = false;
    State::Control& c = s.get(name, ControlKind::combo, created);
    c.state.items.push_back(ComboItem{std::string(text), value});
    s.touch(c);
    return true;
  });
}

// Serves lists and trees as well: the kind decides which entries bound the index. An index outside
// them clears the selection, so with 3 rows an index of 3 is stored as -1. Fill the entries before
// selecting.
void ConsoleModel::combo_select(std::string_view name, int index) {
  State& s = *state_;
  change(s, [&] {
    bool changed = false;
    State::Control& c = s.get(name, ControlKind::combo, changed);
    const ControlKind k = c.state.kind;
    const int count = static_cast<int>(k == ControlKind::list   ? c.state.rows.size()
                                       : k == ControlKind::tree ? c.state.tree.size()
                                                                : c.state.items.size());
    const int selected = (index >= 0 && index < count) ? index : -1;
    if (c.state.selected == selected) return changed;
    c.state.selected = selected;
    s.touch(c);
    return true;
  });
}

std::vector<ComboItem> ConsoleModel::combo_items(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr ? std::vector<ComboItem>{} : c->state.items;
}

int ConsoleModel::combo_selected(std::string_view name) const { return selected(name); }

void ConsoleModel::set_selected(std::string_view name, int index) { combo_select(name, index); }

// Gives -1 for an unknown control, the same answer as for no selection.
int ConsoleModel::selected(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr ? -1 : c->state.selected;
}

// Replaces the headings only. The rows stay and are not checked against the number of columns.
void ConsoleModel::list_set_columns(std::string_view name, std::vector<std::string> columns) {
  State& s = *state_;
  change(s, [&] {
    bool created = false;
    State::Control& c = s.get(name, ControlKind::list, created);
    c.state.columns = std::move(columns);
    s.touch(c);
    return true;
  });
}

// Keeps the columns, so a list can be filled again without setting its headings.
void ConsoleModel::list_clear(std::string_view name) {
  State& s = *state_;
  change(s, [&] {
    bool created = false;
    State::Control& c = s.get(name, ControlKind::list, created);
    c.state.rows.clear();
    c.state.selected = -1;
    s.touch(c);
    return true;
  });
}

// Takes a new version for each row, so filling a long list calls the listener once a row.
void ConsoleModel::list_add_row(std::string_view name, std::vector<std::string> row) {
  State& s = *state_;
  change(s, [&] {
    bool created = false;
    State::Control& c = s.get(name, ControlKind::list, created);
    c.state.rows.push_back(std::move(row));
    s.touch(c);
    return true;
  });
}

std::vector<std::vector<std::string>> ConsoleModel::list_rows(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr ? std::vector<std::vector<std::string>>{} : c->state.rows;
}

// Replaces the whole tree and drops the selection, as an old index could point at another item.
void ConsoleModel::tree_set(std::string_view name, std::vector<TreeItem> items) {
  State& s = *state_;
  change(s, [&] {
    bool created = false;
    State::Control& c = s.get(name, ControlKind::tree, created);
    c.state.tree = std::move(items);
    c.state.selected = -1;
    s.touch(c);
    return true;
  });
}

std::vector<TreeItem> ConsoleModel::tree_items(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr ? std::vector<TreeItem>{} : c->state.tree;
}

// Changes one picture in place, so the selection survives, which it would not through tree_set.
void ConsoleModel::tree_set_picture(std::string_view name, int index, int picture) {
  State& s = *state_;
  change(s, [&] {
    bool changed = false;
    State::Control& c = s.get(name, ControlKind::tree, changed);
    // The sign is checked before the cast, as a negative index would become a huge one. An index
    // past the end changes no item.
    if (index < 0 || static_cast<std::size_t>(index) >= c.state.tree.size()) return changed;
    TreeItem& item = c.state.tree[static_cast<std::size_t>(index)];
    if (item.picture == picture) return changed;
    item.picture = picture;
    s.touch(c);
    return true;
  });
}

void ConsoleModel::set_value(std::string_view name, int value) {
  State& s = *state_;
  change(s, [&] {
    bool changed = false;
    State::Control& c = s.get(name, ControlKind::progress, changed);
    // Clamped before the comparison, so 150 on a bar already at 100 is no change.
    value = std::clamp(value, 0, 100);
    if (c.state.value == value) return changed;
    c.state.value = value;
    s.touch(c);
    return true;
  });
}

int ConsoleModel::value(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(name);
  return c == nullptr ? 0 : c->state.value;
}

void ConsoleModel::set_status(std::string_view bar, int part, std::string_view text) {
  // Leaves before the bar is looked up, so a negative part does not create one.
  if (part < 0) return;
  State& s = *state_;
  change(s, [&] {
    bool changed = false;
    State::Control& c = s.get(bar, ControlKind::status, changed);
    auto& parts = c.state.parts;
    const auto index = static_cast<std::size_t>(part);
    if (index < parts.size() && parts[index] == text) return changed;
    // Parts between the old end and the new one become empty texts: writing part 3 of a bar with
    // one part gives four.
    if (parts.size() <= index) parts.resize(index + 1);
    parts[index] = std::string(text);
    s.touch(c);
    return true;
  });
}

std::string ConsoleModel::status(std::string_view bar, int part) const {
  std::lock_guard lock(state_->mutex);
  const State::Control* c = state_->find(bar);
  // An unknown bar and a part never written both give an empty text.
  if (c == nullptr || part < 0 || static_cast<std::size_t>(part) >= c->state.parts.size()) return {};
  return c->state.parts[static_cast<std::size_t>(part)];
}

void ConsoleModel::set_caption(std::string_view text) { set_window_caption(kMainWindow, text); }

std::string ConsoleModel::caption() const { return window_caption(kMainWindow); }

// Takes a new version even when the caption is the same, unlike set_window_caption. Controls
// already in the window are left alone.
void ConsoleModel::define_window(std::string_view window, std::string_view caption) {
  State& s = *state_;
  change(s, [&] {
    State::Window& w = s.window(window);
    w.state.caption = std::string(caption);
    w.state.version = s.bump();
    return true;
  });
}

void ConsoleModel::set_window_caption(std::string_view window, std::string_view caption) {
  State& s = *state_;
  change(s, [&] {
    State::Window& w = s.window(window);
    if (w.state.caption == caption) return false;
    w.state.caption = std::string(caption);
    w.state.version = s.bump();
    return true;
  });
}

std::string ConsoleModel::window_caption(std::string_view window) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->windows.find(window);
  return it == state_->windows.end() ? std::string() : it->second.state.caption;
}

void ConsoleModel::set_window_open(std::string_view window, bool open, bool modal) {
  State& s = *state_;
  change(s, [&] {
    State::Window& w = s.window(window);
    // The main window cannot be closed: it is the server's own.
    if (window == kMainWindow) open = true;
    // A closed window is never modal, so closing one clears both flags.
    if (!open) modal = false;
    if (w.state.open == open && w.state.modal == modal) return false;
    w.state.open = open;
    w.state.modal = modal;
    w.state.version = s.bump();
    return true;
  });
}

bool ConsoleModel::window_exists(std::string_view window) const {
  std::lock_guard lock(state_->mutex);
  return state_->windows.find(window) != state_->windows.end();
}

// The map runs by name, so the windows are sorted by when they were made. The pointers stay good
// because the lock is held until the copies are done.
std::vector<WindowState> ConsoleModel::windows() const {
  std::lock_guard lock(state_->mutex);
  std::vector<const State::Window*> sorted;
  for (const auto& [name, w] : state_->windows) sorted.push_back(&w);
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
  std::vector<WindowState> out;
  for (const State::Window* w : sorted) out.push_back(w->state);
  return out;
}

// Walks the controls of all windows and picks those whose window matches exactly. An unknown
// window gives an empty list.
std::vector<ControlState> ConsoleModel::controls(std::string_view window) const {
  std::lock_guard lock(state_->mutex);
  std::vector<const State::Control*> sorted;
  for (const auto& [key, c] : state_->controls) {
    if (c.state.window == window) sorted.push_back(&c);
  }
  std::sort(sorted.begin(), sorted.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
  std::vector<ControlState> out;
  for (const State::Control* c : sorted) out.push_back(c->state);
  return out;
}

// Neither ids nor names are checked for duplicates: each call adds a row. Call clear_jobs before
// listing the jobs again.
void ConsoleModel::add_job(std::int32_t id, std::int32_t interval_ms, std::string_view name) {
  State& s = *state_;
  change(s, [&] {
    s.jobs.push_back(JobRow{id, interval_ms, std::string(name)});
    s.jobs_version = s.bump();
    return true;
  });
}

void ConsoleModel::clear_jobs() {
  State& s = *state_;
  change(s, [&] {
    s.jobs.clear();
    s.jobs_version = s.bump();
    return true;
  });
}

std::vector<JobRow> ConsoleModel::jobs() const {
  std::lock_guard lock(state_->mutex);
  return state_->jobs;
}

// Settings carry no version and do not call the listener, so viewers do not learn of them through
// changes_since.
void ConsoleModel::set_setting(std::string_view name, double value) {
  std::lock_guard lock(state_->mutex);
  state_->settings[std::string(name)] = value;
}

// The fallback is returned but not stored, so another caller may use a different one.
double ConsoleModel::setting(std::string_view name, double fallback) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->settings.find(name);
  return it == state_->settings.end() ? fallback : it->second;
}

std::uint64_t ConsoleModel::version() const {
  std::lock_guard lock(state_->mutex);
  return state_->version;
}

// Pass the version from the last answer to get what changed since. A control altered five times
// meanwhile comes once, in its latest state.
ModelChanges ConsoleModel::changes_since(std::uint64_t version) const {
  ModelChanges out;
  std::lock_guard lock(state_->mutex);
  const State& s = *state_;
  // Read under the same lock as the contents, so a change made after this call has a higher number
  // and is found by the next one.
  out.version = s.version;
  std::vector<const State::Window*> windows;
  for (const auto& [name, w] : s.windows) {
    if (w.state.version > version) windows.push_back(&w);
  }
  std::sort(windows.begin(), windows.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
  for (const State::Window* w : windows) out.windows.push_back(w->state);
  std::vector<const State::Control*> controls;
  for (const auto& [key, c] : s.controls) {
    if (c.state.version > version) controls.push_back(&c);
  }
  std::sort(controls.begin(), controls.end(), [](const auto* a, const auto* b) { return a->order < b->order; });
  for (const State::Control* c : controls) out.controls.push_back(c->state);
  // The list goes out whole when one of its rows is new or it was cleared.
  if (s.jobs_version > version) out.jobs = s.jobs;
  return out;
}

void ConsoleModel::set_change_listener(std::function<void()> listener) {
  // Waits for running calls of the old listener to end, so once this returns the old one is no
  // longer in use.
  std::unique_lock lock(state_->listener_mutex);
  state_->listener = std::move(listener);
}

// Keeps the counters, the log capacity and the listener. As versions go on rising, the new main
// window and the emptied job list count as changes for a viewer with an older version.
void ConsoleModel::reset() {
  {
    std::lock_guard lock(state_->mutex);
    State& s = *state_;
    s.logs.clear();
    s.reset_windows();
    s.settings.clear();
    s.jobs.clear();
    s.jobs_version = s.bump();
  }
  // Outside the block, as in change(), so the listener can read the emptied model.
  notify(*state_);
}

}  // namespace core
