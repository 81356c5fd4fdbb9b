// The JSON the operator's page and the web console exchange: the model's windows,
// controls, log lines and job list, the effects of a handler, and the page's events and
// answers. Texts go out as valid UTF-8 whatever the model holds, since a browser drops a
// WebSocket that carries anything else.
#pragma once

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/windows.h"
#include "core/console_model.h"

namespace console {

// Every window with its controls, and the job list: {"type":"state", ...}.
boost::json::object state_json();
// What changed after a version: {"type":"changes", ...}.
boost::json::object changes_json(const core::ModelChanges& changes);
// {"type":"log","lines":[{"seq","channel","text"}, ...]}
boost::json::object log_json(const std::vector<core::LogEntry>& lines);
boost::json::array effects_json(const std::vector<Effect>& effects);
// The reply to an event or an answer: the effects and what changed since the outcome's
// version_before; an error and nothing else when it was refused.
boost::json::object outcome_json(const Outcome& outcome);

// The page's request bodies; nullopt when the text is not the expected shape.
std::optional<PageEvent> parse_page_event(std::string_view body);
struct PageAnswer {
  std::uint64_t id = 0;
  PageValue answer;
};
std::optional<PageAnswer> parse_page_answer(std::string_view body);

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string valid_utf8(std::string_view text);

}  // namespace console
