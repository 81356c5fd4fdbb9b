// The operator's view of the server: what the monitor window showed, kept as named
// controls (log boxes by channel, edit boxes, check boxes, combo boxes, status-bar parts,
// the caption and live numeric settings). Game code writes and reads controls by the
// names the operators know; a web page renders the same model. Every method is safe to
// call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace console {

struct ComboItem {
  std::string text;
  std::int32_t value = 0;
};

// One scheduled job as the status page lists it.
struct JobRow {
  std::int32_t id = 0;
  std::int32_t interval_ms = 0;
  std::string name;
};

class ConsoleModel {
 public:
  static ConsoleModel& instance();

  // Appends one finished line to a log box.
  void append_log(std::string_view channel, std::string_view line);
  std::vector<std::string> log_lines(std::string_view channel) const;
  // How many lines a log box keeps; older lines are dropped from the model only.
  void set_log_capacity(std::size_t lines);

  void set_edit(std::string_view name, std::string_view text);
  std::string edit(std::string_view name) const;

  void set_check(std::string_view name, bool checked);
  bool check(std::string_view name) const;

  void combo_clear(std::string_view name);
  void combo_add(std::string_view name, std::string_view text, std::int32_t value);
  void combo_select(std::string_view name, int index);
  std::vector<ComboItem> combo_items(std::string_view name) const;
  int combo_selected(std::string_view name) const;  // -1 when nothing is selected

  void set_status(std::string_view bar, int part, std::string_view text);
  std::string status(std::string_view bar, int part) const;

  void set_caption(std::string_view text);
  std::string caption() const;

  // The scheduled jobs, in the order they were registered.
  void add_job(std::int32_t id, std::int32_t interval_ms, std::string_view name);
  void clear_jobs();
  std::vector<JobRow> jobs() const;

  // Live numeric settings an operator can change while the server runs.
  void set_setting(std::string_view name, double value);
  double setting(std::string_view name, double fallback = 0) const;

  // Clears everything (tests).
  void reset();

 private:
  ConsoleModel();
  struct State;
  State* state_;
};

}  // namespace console
