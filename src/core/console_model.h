// The operator's view of the server: what the operator windows show, kept as named
// controls (log boxes by channel, edit boxes, check boxes, combo boxes, lists, status-bar
// parts, captions) and live numeric settings. Game code writes and reads controls by the
// names the operators know; the web console (console/) renders the same model and feeds
// the operator's edits back into it. Every method is safe to call from any thread.
//
// A control is named "window.control", or just "control" for the monitor window
// 启动窗口. Writing to a name that does not exist yet creates the control (an edit box
// for set_edit, a check box for set_check, ...); define() creates it with its kind and
// place so that a page can show it before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

// The main window: its log boxes, status bars and job list.
inline constexpr std::string_view kMainWindow = "启动窗口";

enum class ControlKind : std::uint8_t {
  label,
  edit,
  memo,  // multi-line edit box
  button,
  check,  // check box, or a button that stays pressed
  radio,  // one of the radio buttons that share a parent
  combo,
  list,  // list view: columns and rows of texts
  tabs,  // tab control: one page per item
  group,
  status,  // status bar: numbered parts
  log,     // log box: the lines of the channel of the same name
  picture,
  progress,
  tree,  // tree view: items in pre-order, each with its depth and picture
};
std::string_view kind_name(ControlKind kind);

struct ComboItem {
  std::string text;
  std::int32_t value = 0;
};

// One item of a tree view. Items are kept in pre-order (an item before the items below
// it); depth 1 is the top level, and the items after an item that are deeper than it
// are below it.
struct TreeItem {
  std::string text;
  int depth = 1;
  int picture = 0;
  bool operator==(const TreeItem&) const = default;
};

// One scheduled job as the status page lists it.
struct JobRow {
  std::int32_t id = 0;
  std::int32_t interval_ms = 0;
  std::string name;
};

struct ControlState {
  std::string window;
  std::string name;
  ControlKind kind = ControlKind::edit;
  std::string parent;  // the group box or tab control it sits in; empty: the window
  int page = 0;        // its page when the parent is a tab control
  std::string text;    // an edit box's content, any other control's caption
  std::string hint;    // shown while the pointer rests on it; empty: none
  bool checked = false;
  bool enabled = true;
  bool visible = true;
  std::vector<ComboItem> items;  // combo items; the page titles of a tab control
  int selected = -1;             // combo item, list row, tab page or tree item; -1 for none
  int value = 0;                 // a progress bar's position, 0-100
  std::vector<std::string> columns;             // list view
  std::vector<std::vector<std::string>> rows;   // list view
  std::vector<std::string> parts;               // status bar
  std::vector<TreeItem> tree;                   // tree view
  std::uint64_t version = 0;                    // model version of its last change
};

struct WindowState {
  std::string name;
  std::string caption;
  bool open = false;  // the main window is always open
  bool modal = false;
  std::uint64_t version = 0;
};

struct LogEntry {
  std::uint64_t seq = 0;  // one count over every channel, so a reader resumes with one number
  std::string channel;
  std::string text;
};

// What changed after a version: windows and controls in their order, and the job list
// when it changed.
struct ModelChanges {
  std::uint64_t version = 0;
  std::vector<WindowState> windows;
  std::vector<ControlState> controls;
  std::optional<std::vector<JobRow>> jobs;
};

class ConsoleModel {
 public:
  static ConsoleModel& instance();

  // Appends one finished line to a log box (standard output gets it from core/log).
  void append_log(std::string_view channel, std::string_view line);
  std::vector<std::string> log_lines(std::string_view channel) const;
  // How many lines a log box keeps; older lines are dropped from the model only.
  void set_log_capacity(std::size_t lines);
  // Lines after seq in every channel, oldest first, at most limit of them.
  std::vector<LogEntry> log_since(std::uint64_t seq, std::size_t limit) const;
  // The newest lines of every channel, at most per_channel each, oldest first.
  std::vector<LogEntry> log_tail(std::size_t per_channel) const;
  std::uint64_t log_seq() const;

  // Creates a control with its kind and place, or gives an existing one its kind and
  // place (keeping what was written to it). text is the caption of a new control.
  void define(std::string_view name, ControlKind kind, std::string_view text = {}, std::string_view parent = {},
              int page = 0);
  std::optional<ControlState> control(std::string_view name) const;

  // The content of an edit box, the caption of any other control.
  void set_edit(std::string_view name, std::string_view text);
  std::string edit(std::string_view name) const;

  // Ticking a radio button clears the other radio buttons of its parent.
  void set_check(std::string_view name, bool checked);
  bool check(std::string_view name) const;

  void set_enabled(std::string_view name, bool enabled);
  bool enabled(std::string_view name) const;  // true for a control that does not exist
  void set_visible(std::string_view name, bool visible);
  bool visible(std::string_view name) const;  // true for a control that does not exist

  // The text a control shows while the pointer rests on it (an edit box also shows it
  // while empty); empty for none.
  void set_hint(std::string_view name, std::string_view hint);
  std::string hint(std::string_view name) const;

  void combo_clear(std::string_view name);
  void combo_add(std::string_view name, std::string_view text, std::int32_t value);
  void combo_select(std::string_view name, int index);
  std::vector<ComboItem> combo_items(std::string_view name) const;
  int combo_selected(std::string_view name) const;  // -1 when nothing is selected

  // The selected combo item, list row, tab page or tree item; an index out of range
  // selects nothing.
  void set_selected(std::string_view name, int index);
  int selected(std::string_view name) const;

  void list_set_columns(std::string_view name, std::vector<std::string> columns);
  void list_clear(std::string_view name);  // rows only
  void list_add_row(std::string_view name, std::vector<std::string> row);
  std::vector<std::vector<std::string>> list_rows(std::string_view name) const;

  // A tree view's whole content at once; nothing is selected afterwards.
  void tree_set(std::string_view name, std::vector<TreeItem> items);
  std::vector<TreeItem> tree_items(std::string_view name) const;
  // One item's picture; an index out of range changes nothing.
  void tree_set_picture(std::string_view name, int index, int picture);

  void set_value(std::string_view name, int value);  // clamped to 0-100
  int value(std::string_view name) const;

  void set_status(std::string_view bar, int part, std::string_view text);
  std::string status(std::string_view bar, int part) const;

  // The main window's caption.
  void set_caption(std::string_view text);
  std::string caption() const;

  void define_window(std::string_view window, std::string_view caption);
  void set_window_caption(std::string_view window, std::string_view caption);
  std::string window_caption(std::string_view window) const;
  void set_window_open(std::string_view window, bool open, bool modal = false);
  bool window_exists(std::string_view window) const;
  std::vector<WindowState> windows() const;
  // A window's controls in the order they were made.
  std::vector<ControlState> controls(std::string_view window) const;

  // The scheduled jobs, in the order they were registered.
  void add_job(std::int32_t id, std::int32_t interval_ms, std::string_view name);
  void clear_jobs();
  std::vector<JobRow> jobs() const;

  // Live numeric settings an operator can change while the server runs.
  void set_setting(std::string_view name, double value);
  double setting(std::string_view name, double fallback = 0) const;

  // Counts every change of a window, a control or the job list (not log lines).
  std::uint64_t version() const;
  ModelChanges changes_since(std::uint64_t version) const;

  // Called after each change and each log line, on the thread that made it, with no lock
  // of the model held; it must be quick and must not write to the model. Empty: none.
  // Once this returns, the previous listener is no longer running nor called.
  void set_change_listener(std::function<void()> listener);

  // Clears everything (tests). Versions and line numbers go on counting.
  void reset();

  struct State;  // opaque

 private:
  ConsoleModel();
  State* state_;
};

// "window.control" -> {window, control}; a name without a window is the main window's.
std::pair<std::string_view, std::string_view> split_control_name(std::string_view name);

}  // namespace core
