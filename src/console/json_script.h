// The configuration editor's JSON document (JSON脚本类): one JSON value that an
// operator's text becomes, read and changed by paths, printed compact or indented.
//
// It answers as a script engine holding the document in a variable would, without one:
// the operator's text is read, never evaluated. 赋值 takes JSON and the object-literal
// forms operators type by hand (unquoted keys, single-quoted texts, // and /* */
// comments); anything else, an expression such as 1+1 among it, is refused. Member order
// is the order of the text, everywhere.
//
// Paths: "" is the document; "a.b", "list[2].x", "['k']", "[0]" name members by name and
// elements by index (a name on a list, or an index on an object, reaches nothing). A
// value given to 置值 and the list operations is a JSON text read as 赋值 reads it.
//
// An operation that reaches nothing answers as the engine did on a script error: the
// empty text, 0 or false. Logic executor (one instance per handler).
#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console {

class JSON脚本类 {
 public:
  // Readies the document; always true (nothing here can fail to start).
  bool 创建();
  // Drops the document and what 创建 readied: every operation fails until 创建.
  void 清除();
  // Drops the document only: reads fail until the next 赋值 or 解析.
  void 重置();

  // The text becomes the document ("" gives {}); true. A text that is not JSON or an
  // object literal shows the message box "代码出错啦" titled "墨川1.0", keeps the
  // document as it was and answers false.
  bool 赋值(std::string_view 文本);
  // Strict JSON only; a text holding a single quote or a line break is refused. No
  // message; false on failure, the document kept.
  bool 解析(std::string_view 文本);

  // The number of members of an object or elements of a list at the path (0 for anything
  // else); with 名字, their names ("0", "1", ... for a list) in order.
  int 取成员名(std::string_view 路径, std::vector<std::string>* 名字 = nullptr) const;
  // The value as JSON text: compact with an empty indent; else indented by the indent's
  // number of spaces (at most 10) or by its quoted text, one member a line, LF between.
  std::string 到文本(std::string_view 路径, std::string_view 缩进 = {}) const;
  // A text without its quotes; a number, true or false as JSON writes it; an object or a
  // list as compact JSON; "" for null and for what the path does not reach.
  std::string 取文本(std::string_view 路径) const;
  double 取数值(std::string_view 路径) const;
  bool 取逻辑值(std::string_view 路径) const;
  // Sets the value at the path (the last name or index may be new: a member at the end,
  // an element just past the end). The empty path takes only an object or a list.
  // True when the value there is afterwards not null (for the value null: when it is).
  bool 置值(std::string_view 路径, std::string_view 值);
  // "Null" (null or not there), "String", "Number", "Object", "Array" or "Boolean"; ""
  // when the path cannot be followed (a name under null).
  std::string 取类型(std::string_view 路径) const;
  // The length of a list or a text (in characters); 0 for anything else.
  int 取成员数(std::string_view 路径) const;
  int 取数组成员数(std::string_view 路径) const;
  // List operations at the path; they answer the list's new length (0 when the path holds
  // no list or the value is invalid), the taken element as JSON text ("" for none).
  int 插入首成员(std::string_view 路径, std::string_view 值);
  int 加入尾成员(std::string_view 路径, std::string_view 值);
  std::string 取出首成员(std::string_view 路径);
  std::string 取出尾成员(std::string_view 路径);
  // Removes 数量 elements from 起点 (a negative 起点 counts from the end) and puts the value
  // in their place.
  int 替换成员(std::string_view 路径, int 起点, int 数量, std::string_view 值);

  // The document itself; nullptr before a load.
  const boost::json::value* 文档() const { return 文档_ ? &*文档_ : nullptr; }

 private:
  bool 已创建_ = false;
  std::optional<boost::json::value> 文档_;
};

// Reads the JSON and object-literal text that 赋值 takes; nullopt for anything else.
std::optional<boost::json::value> read_lenient_json(std::string_view text);
// Reads strict JSON (the text the table loaders read); nullopt for anything else.
std::optional<boost::json::value> read_strict_json(std::string_view text);
// JSON text of a value: compact with an empty indent, else one member a line indented by
// the indent per level, ": " between name and value, LF between lines. Numbers are
// written as the shortest text that reads back as the same number (1.0 as 1).
std::string write_json(const boost::json::value& value, std::string_view indent = {});

}  // namespace console
