/*
 * Stores each kind of control in its own map, keyed by name, behind one mutex. Setters create a
 * name on first use, while readers answer an unknown name with an empty value, false, -1 or the
 * caller's fallback, and do not create it. Readers return copies, so a caller holds nothing that
 * another thread can change. The lock covers one call only: another thread can see a combo between
 * its clear, its adds and its select.
 */
#include "console/console_model.h"

#include <deque>
#include <map>
#include <mutex>

namespace console {

// The transparent comparator std::less<> lets find take a string_view without building a string.
// The setters that use operator[] need a real std::string key.
struct ConsoleModel::State {
  mutable std::mutex mutex;
  // One limit shared by all channels, applied to each of them separately.
  std::size_t log_capacity = 5000;
  std::map<std::string, std::deque<std::string>, std::less<>> logs;
  std::map<std::string, std::string, std::less<>> edits;
  std::map<std::string, bool, std::less<>> checks;
  struct Combo {
    std::vector<ComboItem> items;
    // An index into items, or -1 for no selection.
    int selected = -1;
  };
  std::map<std::string, Combo, std::less<>> combos;
  std::map<std::string, std::vector<std::string>, std::less<>> status_bars;
  std::string caption;
  std::map<std::string, double, std::less<>> settings;
  std::vector<JobRow> jobs;
};

ConsoleModel& ConsoleModel::instance() {
  // A function-local static is initialised once even when several threads make the first call
  // together.
  static ConsoleModel model;
  return model;
}

// The State is not deleted anywhere, so a thread that still logs during exit finds the mutex and
// the maps intact.
ConsoleModel::ConsoleModel() : state_(new State) {}

// Drops lines from the front once the channel is over capacity: with a capacity of 3, adding d to
// a, b, c leaves b, c, d. The trim is a loop because the capacity may have been lowered since the
// last append, leaving several lines to drop.
void ConsoleModel::append_log(std::string_view channel, std::string_view line) {
  std::lock_guard lock(state_->mutex);
  auto it = state_->logs.find(channel);
  if (it == state_->logs.end()) it = state_->logs.emplace(std::string(channel), std::deque<std::string>{}).first;
  it->second.emplace_back(line);
  while (it->second.size() > state_->log_capacity) it->second.pop_front();
}

std::vector<std::string> ConsoleModel::log_lines(std::string_view channel) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->logs.find(channel);
  if (it == state_->logs.end()) return {};
  return {it->second.begin(), it->second.end()};
}

void ConsoleModel::set_log_capacity(std::size_t lines) {
  std::lock_guard lock(state_->mutex);
  // Zero is raised to 1, so the line just appended survives its own trim. Lowering the limit does
  // not shorten the logs here; each channel shrinks at its next append.
  state_->log_capacity = lines == 0 ? 1 : lines;
}

void ConsoleModel::set_edit(std::string_view name, std::string_view text) {
  std::lock_guard lock(state_->mutex);
  state_->edits[std::string(name)] = std::string(text);
}

std::string ConsoleModel::edit(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->edits.find(name);
  // A box that was not set and a box set to empty text read the same.
  return it == state_->edits.end() ? std::string() : it->second;
}

void ConsoleModel::set_check(std::string_view name, bool checked) {
  std::lock_guard lock(state_->mutex);
  state_->checks[std::string(name)] = checked;
}

bool ConsoleModel::check(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->checks.find(name);
  return it != state_->checks.end() && it->second;
}

void ConsoleModel::combo_clear(std::string_view name) {
  std::lock_guard lock(state_->mutex);
  // Also drops the selection, and creates the combo if the name is new.
  state_->combos[std::string(name)] = State::Combo{};
}

void ConsoleModel::combo_add(std::string_view name, std::string_view text, std::int32_t value) {
  std::lock_guard lock(state_->mutex);
  // Leaves the selection as it is: the first item added to a cleared combo is not selected by
  // itself.
  state_->combos[std::string(name)].items.push_back(ComboItem{std::string(text), value});
}

void ConsoleModel::combo_select(std::string_view name, int index) {
  std::lock_guard lock(state_->mutex);
  auto& combo = state_->combos[std::string(name)];
  // Checked against the items present now, so add them before selecting. With three items, 0 to 2
  // are accepted, and 3 or a negative index clears the selection.
  combo.selected = (index >= 0 && index < static_cast<int>(combo.items.size())) ? index : -1;
}

std::vector<ComboItem> ConsoleModel::combo_items(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->combos.find(name);
  return it == state_->combos.end() ? std::vector<ComboItem>{} : it->second.items;
}

int ConsoleModel::combo_selected(std::string_view name) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->combos.find(name);
  return it == state_->combos.end() ? -1 : it->second.selected;
}

void ConsoleModel::set_status(std::string_view bar, int part, std::string_view text) {
  if (part < 0) return;
  std::lock_guard lock(state_->mutex);
  auto& parts = state_->status_bars[std::string(bar)];
  // Grows the bar to reach the part: writing part 4 of a bar with two parts resizes it to five and
  // leaves parts 2 and 3 empty.
  if (parts.size() <= static_cast<std::size_t>(part)) parts.resize(static_cast<std::size_t>(part) + 1);
  parts[static_cast<std::size_t>(part)] = std::string(text);
}

std::string ConsoleModel::status(std::string_view bar, int part) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->status_bars.find(bar);
  // The end test has to come first, since the size test reads through the iterator.
  if (it == state_->status_bars.end() || part < 0 || static_cast<std::size_t>(part) >= it->second.size()) return {};
  return it->second[static_cast<std::size_t>(part)];
}

void ConsoleModel::set_caption(std::string_view text) {
  std::lock_guard lock(state_->mutex);
  state_->caption = std::string(text);
}

std::string ConsoleModel::caption() const {
  std::lock_guard lock(state_->mutex);
  return state_->caption;
}

void ConsoleModel::add_job(std::int32_t id, std::int32_t interval_ms, std::string_view name) {
  std::lock_guard lock(state_->mutex);
  // Ids are not compared, so registering a job again adds a second row unless clear_jobs ran
  // before.
  state_->jobs.push_back(JobRow{id, interval_ms, std::string(name)});
}

void ConsoleModel::clear_jobs() {
  std::lock_guard lock(state_->mutex);
  state_->jobs.clear();
}

std::vector<JobRow> ConsoleModel::jobs() const {
  std::lock_guard lock(state_->mutex);
  return state_->jobs;
}

void ConsoleModel::set_setting(std::string_view name, double value) {
  std::lock_guard lock(state_->mutex);
  state_->settings[std::string(name)] = value;
}

double ConsoleModel::setting(std::string_view name, double fallback) const {
  std::lock_guard lock(state_->mutex);
  auto it = state_->settings.find(name);
  // The fallback stands only for a name that was not set; a stored 0 is returned as 0.
  return it == state_->settings.end() ? fallback : it->second;
}

// The log capacity is not touched, so a test that changed it has to put it back itself.
void ConsoleModel::reset() {
  std::lock_guard lock(state_->mutex);
  state_->logs.clear();
  state_->edits.clear();
  state_->checks.clear();
  state_->combos.clear();
  state_->status_bars.clear();
  state_->caption.clear();
  state_->settings.clear();
  state_->jobs.clear();
}

}  // namespace console
