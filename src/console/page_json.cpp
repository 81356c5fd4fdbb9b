/*
 * Turns the console model and the effects of a click into JSON for the page, and reads the page's
 * events and answers back. state_json sends the whole model, changes_json a set of changes, and
 * outcome_json answers one event with the changes since a given version plus its effects. They
 * share control_json and window_json, so a control or window has the same form in each. Incoming
 * bodies are taken whole or refused with nullopt; no half-filled event comes out.
 */
#include "console/page_json.h"

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>

#include "core/text.h"

namespace console {
namespace {

namespace json = boost::json;
using core::ControlKind;

// JSON exchanged as UTF-8 must be valid throughout: one stray byte in a box or a log line could
// make the reader reject the whole message. Texts from the model therefore pass through here.
json::string text_value(std::string_view text) { return json::string(valid_utf8(text)); }

// Length of the valid UTF-8 sequence at the start of text, 0 when there is none.
std::size_t sequence_length(std::string_view text) {
  // The text must not be empty, since its first byte is read without a check; valid_utf8 calls
  // only while bytes remain.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = b(0);
  if (lead < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  // C0 and C1 could start only overlong forms, and 80 to BF are continuation bytes, so as lead
  // bytes they reach the last branch and give 0.
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid: E4 B8 alone needs three bytes and
  // has two, so valid_utf8 replaces E4 and then B8, each with its own mark.
  if (text.size() < n) return 0;
  // Only the second byte has a narrowed range. ED A0 80 fails here because A0 is above 9F,
  // although each byte alone looks like part of a sequence.
  if (b(1) < lo || b(1) > hi) return 0;
  for (std::size_t i = 2; i < n; ++i) {
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  }
  return n;
}

json::array texts_json(const std::vector<std::string>& texts) {
  json::array out;
  for (const std::string& t : texts) out.emplace_back(text_value(t));
  return out;
}

// A control goes out complete each time, with some defaults left out: no "enabled" or "visible"
// means true, no "parent", "hint" or "events" means none. A reader must replace its copy instead
// of merging, or an old false would stay.
json::object control_json(const core::ControlState& c) {
  json::object o;
  o["window"] = text_value(c.window);
  o["name"] = text_value(c.name);
  o["kind"] = kind_name(c.kind);
  if (!c.parent.empty()) {
    o["parent"] = text_value(c.parent);
    o["page"] = c.page;
  }
  o["text"] = text_value(c.text);
  if (!c.hint.empty()) o["hint"] = text_value(c.hint);
  if (c.kind == ControlKind::check || c.kind == ControlKind::radio) o["checked"] = c.checked;
  if (!c.enabled) o["enabled"] = false;
  if (!c.visible) o["visible"] = false;
  if (c.kind == ControlKind::combo || c.kind == ControlKind::tabs) {
    json::array items;
    for (const core::ComboItem& item : c.items) {
      items.emplace_back(json::object{{"text", text_value(item.text)}, {"value", item.value}});
    }
    o["items"] = std::move(items);
  }
  // A tree uses the same member "items" as a combo but with other fields, so the kind must be
  // looked at first. The items go out as one flat list, each with its depth.
  if (c.kind == ControlKind::tree) {
    json::array items;
    for (const core::TreeItem& item : c.tree) {
      items.emplace_back(
          json::object{{"text", text_value(item.text)}, {"depth", item.depth}, {"picture", item.picture}});
    }
    o["items"] = std::move(items);
  }
  if (c.kind == ControlKind::combo || c.kind == ControlKind::tabs || c.kind == ControlKind::list ||
      c.kind == ControlKind::tree) {
    o["selected"] = c.selected;
  }
  if (c.kind == ControlKind::progress) o["value"] = c.value;
  if (c.kind == ControlKind::list) {
    o["columns"] = texts_json(c.columns);
    json::array rows;
    for (const auto& row : c.rows) rows.emplace_back(texts_json(row));
    o["rows"] = std::move(rows);
  }
  if (c.kind == ControlKind::status) o["parts"] = texts_json(c.parts);
  json::array events;
  // The events come from the bindings and not from the control's state, so a handler bound after
  // the control was sent shows only when that control is sent again.
  for (const std::string& e : bound_events(c.window, c.name)) events.emplace_back(text_value(e));
  if (!events.empty()) o["events"] = std::move(events);
  return o;
}

json::object window_json(const core::WindowState& w) {
  return json::object{{"name", text_value(w.name)},
                      {"caption", text_value(w.caption)},
                      {"open", w.open},
                      {"modal", w.modal}};
}

json::array jobs_json(const std::vector<core::JobRow>& jobs) {
  json::array out;
  for (const core::JobRow& j : jobs) {
    out.emplace_back(json::object{{"id", j.id}, {"interval_ms", j.interval_ms}, {"name", text_value(j.name)}});
  }
  return out;
}

// There is no default case, so a compiler can warn when an enumerator is added without a name. The
// return after the switch serves only values outside the enumeration.
std::string_view buttons_name(Buttons b) {
  switch (b) {
    case Buttons::ok_cancel: return "ok_cancel";
    case Buttons::yes_no: return "yes_no";
    case Buttons::yes_no_cancel: return "yes_no_cancel";
  }
  return "ok_cancel";
}

std::string_view effect_name(Effect::Kind k) {
  switch (k) {
    case Effect::Kind::message: return "message";
    case Effect::Kind::question: return "question";
    case Effect::Kind::menu: return "menu";
    case Effect::Kind::open: return "open";
    case Effect::Kind::close: return "close";
    case Effect::Kind::clipboard: return "clipboard";
    case Effect::Kind::url: return "url";
    case Effect::Kind::dismiss: return "dismiss";
  }
  return "message";
}

// The error code overload reports malformed text without throwing. Characters after the value are
// an error too, and a valid array or bare value is refused because the callers look up members.
std::optional<json::object> parse_object(std::string_view body) {
  boost::system::error_code ec;
  json::value v = json::parse(body, ec);
  if (ec || !v.is_object()) return std::nullopt;
  return std::move(v.as_object());
}

// A string, a whole number, a truth value, or absent/null; nullopt for anything else.
std::optional<PageValue> page_value(const json::object& o, std::string_view key) {
  auto it = o.find(key);
  // An empty PageValue inside the optional means a valid body without a value; nullopt means the
  // body is refused. Callers must keep the two apart.
  if (it == o.end() || it->value().is_null()) return PageValue{};
  const json::value& v = it->value();
  if (v.is_string()) return PageValue{std::string(v.as_string())};
  if (v.is_bool()) return PageValue{v.as_bool()};
  // The parser yields int64 only for whole numbers in its range: 1.0 arrives as a double and
  // 9223372036854775808 as an unsigned number, and both are refused.
  if (v.is_int64()) return PageValue{v.as_int64()};
  return std::nullopt;
}

// The pointer looks into o and is good only while o lives unchanged. A missing member and one of
// another type both give nullptr.
const json::string* member_string(const json::object& o, std::string_view key) {
  auto it = o.find(key);
  return it != o.end() && it->value().is_string() ? &it->value().as_string() : nullptr;
}

}  // namespace

// Valid text is copied as it is. Otherwise each step takes one whole sequence or replaces one bad
// byte with U+FFFD, so the loop ends and picks up again at the next good character: 41 FF 42
// becomes A, the mark, B.
std::string valid_utf8(std::string_view text) {
  if (core::is_valid_utf8(text)) return std::string(text);
  std::string out;
  // A replaced byte grows from one to three, so the 8 spare bytes cover four bad ones before the
  // string may have to grow.
  out.reserve(text.size() + 8);
  while (!text.empty()) {
    const std::size_t n = sequence_length(text);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(1);
    } else {
      out.append(text.substr(0, n));
      text.remove_prefix(n);
    }
  }
  return out;
}

json::object state_json() {
  auto& model = core::ConsoleModel::instance();
  json::object out;
  out["type"] = "state";
  // Read before the windows and controls: a change made while they are collected is then newer
  // than this version and can be asked for again, not missed.
  out["version"] = model.version();
  out["main"] = core::kMainWindow;
  json::array windows;
  for (const core::WindowState& w : model.windows()) {
    json::object wj = window_json(w);
    json::array controls;
    for (const core::ControlState& c : model.controls(w.name)) controls.emplace_back(control_json(c));
    wj["controls"] = std::move(controls);
    windows.emplace_back(std::move(wj));
  }
  out["windows"] = std::move(windows);
  out["jobs"] = jobs_json(model.jobs());
  return out;
}

// Unlike in the full state, the controls stand in one flat array beside the windows, and each is
// placed by its own "window" and "name". A missing "jobs" means no news of them, while an empty
// array means there are none.
json::object changes_json(const core::ModelChanges& changes) {
  json::object out;
  out["type"] = "changes";
  out["version"] = changes.version;
  json::array windows;
  for (const core::WindowState& w : changes.windows) windows.emplace_back(window_json(w));
  out["windows"] = std::move(windows);
  json::array controls;
  for (const core::ControlState& c : changes.controls) controls.emplace_back(control_json(c));
  out["controls"] = std::move(controls);
  if (changes.jobs) out["jobs"] = jobs_json(*changes.jobs);
  return out;
}

json::object log_json(const std::vector<core::LogEntry>& lines) {
  json::array out;
  for (const core::LogEntry& l : lines) {
    out.emplace_back(json::object{{"seq", l.seq}, {"channel", text_value(l.channel)}, {"text", text_value(l.text)}});
  }
  return json::object{{"type", "log"}, {"lines", std::move(out)}};
}

// The effects keep their order, and each kind carries only the members it needs. The id goes with
// questions, menus and dismissals; parse_page_answer expects such a number back.
json::array effects_json(const std::vector<Effect>& effects) {
  json::array out;
  for (const Effect& e : effects) {
    json::object o;
    o["kind"] = effect_name(e.kind);
    switch (e.kind) {
      case Effect::Kind::message:
        o["text"] = text_value(e.text);
        o["title"] = text_value(e.title);
        break;
      case Effect::Kind::question:
        o["id"] = e.id;
        o["text"] = text_value(e.text);
        o["title"] = text_value(e.title);
        o["buttons"] = buttons_name(e.buttons);
        break;
      case Effect::Kind::menu: {
        o["id"] = e.id;
        // The items carry no number of their own, so their order must be kept: the menu's handler
        // is told the choice by position.
        json::array items;
        for (const MenuItem& item : e.items) {
          items.emplace_back(json::object{{"text", text_value(item.text)}, {"enabled", item.enabled}});
        }
        o["items"] = std::move(items);
        break;
      }
      case Effect::Kind::open:
        o["window"] = text_value(e.window);
        o["modal"] = e.modal;
        break;
      case Effect::Kind::close:
        o["window"] = text_value(e.window);
        break;
      case Effect::Kind::clipboard:
      case Effect::Kind::url:
        o["text"] = text_value(e.text);
        break;
      case Effect::Kind::dismiss:
        o["id"] = e.id;
        break;
    }
    out.emplace_back(std::move(o));
  }
  return out;
}

json::object outcome_json(const Outcome& outcome) {
  // A failed outcome carries neither version nor changes, so the page has no reason to move on
  // from the version it holds.
  if (outcome.status != 200) return json::object{{"ok", false}, {"error", text_value(outcome.error)}};
  json::object out = changes_json(core::ConsoleModel::instance().changes_since(outcome.version_before));
  // The changes are reused without their "type" mark; "ok" and "effects" take its place, while
  // version, windows and controls stay.
  out.erase("type");
  out["ok"] = true;
  out["effects"] = effects_json(outcome.effects);
  return out;
}

// The three names must be strings, though empty ones pass, and whether such a control exists is
// not checked here. The value may be missing.
std::optional<PageEvent> parse_page_event(std::string_view body) {
  std::optional<json::object> o = parse_object(body);
  if (!o) return std::nullopt;
  const json::string* window = member_string(*o, "window");
  const json::string* control = member_string(*o, "control");
  const json::string* event = member_string(*o, "event");
  if (window == nullptr || control == nullptr || event == nullptr) return std::nullopt;
  std::optional<PageValue> value = page_value(*o, "value");
  if (!value) return std::nullopt;
  // The three pointers look into the parsed object, which ends with this function, so the texts
  // are copied out.
  return PageEvent{std::string(*window), std::string(*control), std::string(*event), std::move(*value)};
}

std::optional<PageAnswer> parse_page_answer(std::string_view body) {
  std::optional<json::object> o = parse_object(body);
  if (!o) return std::nullopt;
  auto id = o->find("id");
  // The id must be above 0 before the cast to unsigned, which would turn -1 into
  // 18446744073709551615. An absent or null answer is accepted below as an empty value.
  if (id == o->end() || !id->value().is_int64() || id->value().as_int64() <= 0) return std::nullopt;
  std::optional<PageValue> answer = page_value(*o, "answer");
  if (!answer) return std::nullopt;
  return PageAnswer{static_cast<std::uint64_t>(id->value().as_int64()), std::move(*answer)};
}

}  // namespace console
