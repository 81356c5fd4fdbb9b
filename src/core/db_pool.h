// A pool of connections to one MariaDB/MySQL database, in GBK. Only the prepared
// statements of the database's registry (core/db_statements.h) run, with bound values:
// texts go in as UTF-8 and come out as UTF-8, the conversion to and from GBK happens here.
// Thread-safe: each caller takes a connection of its own for as long as it needs it.
//
// A connection the server has dropped (restart, idle time-out, kill) is replaced when it
// is next taken; a statement that finds its connection lost on the way is run again on a
// new one when that cannot run it twice (the request never left, or it only reads).
// The password stays in memory only; nothing here logs it or a connection string.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/db_statements.h"

namespace core {

struct DbSettings {
  std::string host;
  std::string port;  // decimal text as configured; empty or not a number: the default port
  std::string user;
  std::string password;
  std::string database;
};

// One bound value: NULL, an integer, a number or a UTF-8 text.
class DbValue {
 public:
  using Variant = std::variant<std::monostate, std::int64_t, double, std::string>;
  DbValue() = default;
  DbValue(std::nullptr_t) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  DbValue(T v) : value_(static_cast<std::int64_t>(v)) {}
  DbValue(double v) : value_(v) {}
  DbValue(std::string_view v) : value_(std::string(v)) {}
  DbValue(const char* v) : value_(std::string(v)) {}
  DbValue(const std::string& v) : value_(v) {}
  const Variant& value() const { return value_; }

 private:
  Variant value_;
};

// The outcome of one statement. Column values are UTF-8 texts (numbers as their digits,
// NULL as the empty text).
struct DbResult {
  bool ok = false;
  std::string error;  // the server's or the pool's message when !ok
  unsigned int error_number = 0;  // the server's error number when it gave one
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  std::uint64_t affected_rows = 0;
  std::uint64_t insert_id = 0;

  // The number of rows, -1 when the statement failed.
  int row_count() const { return ok ? static_cast<int>(rows.size()) : -1; }
  // Whether a statement that failed may have run all the same: its connection was lost
  // after it was sent, so the database may have done it and only its answer is missing.
  bool may_have_run() const;
  bool has_row() const { return ok && !rows.empty(); }
  // A column of a row by position or by name; the empty text when there is none.
  std::string text(std::size_t row, std::size_t column) const;
  std::string text(std::size_t row, std::string_view column) const;
};

class DbConnection;

// A connection taken from a pool; it goes back when the lease ends. Several statements
// run on one lease run on one connection, in order.
class DbLease {
 public:
  DbLease() = default;
  ~DbLease();
  DbLease(DbLease&& other) noexcept;
  DbLease& operator=(DbLease&& other) noexcept;
  DbLease(const DbLease&) = delete;
  DbLease& operator=(const DbLease&) = delete;

  // False when no connection could be made; every statement then fails.
  bool valid() const { return connection_ != nullptr; }

  DbResult run(GameSql statement, std::initializer_list<DbValue> values = {});
  DbResult run(AccountSql statement, std::initializer_list<DbValue> values = {});
  DbResult run(GameSql statement, std::span<const DbValue> values);
  DbResult run(AccountSql statement, std::span<const DbValue> values);

  // A transaction on this lease: the statements between begin and commit change the
  // database together or not at all. Inside one, a statement whose connection is lost
  // fails and is never run again on another connection (the transaction went with the
  // first); a lease that ends without commit rolls back. A transaction the server ended
  // itself (a deadlock's victim, a lock wait time-out it rolled back, any failed statement
  // after which it counts no transaction open) is over: every later statement fails
  // without running and the commit fails, so nothing after the end commits alone.
  bool begin();
  enum class Commit { committed, failed, unknown };
  // unknown: the connection was lost while the commit was on its way, so the database
  // may or may not have taken it; the caller finds out from the rows themselves.
  Commit commit();
  void rollback();
  bool in_transaction() const { return in_transaction_; }

 private:
  friend class DbPool;
  DbResult run_index(DbKind kind, int index, std::span<const DbValue> values);
  void note_transaction_outcome(const DbResult& result);
  DbPool* pool_ = nullptr;
  std::unique_ptr<DbConnection> connection_;
  bool in_transaction_ = false;
  // Statements that succeeded since begin.
  int statements_in_transaction_ = 0;
  // The server ended the transaction, after the statement that failed with ended_error_.
  bool ended_ = false;
  unsigned int ended_error_ = 0;
};

class DbPool {
 public:
  explicit DbPool(DbKind kind);
  ~DbPool();
  DbPool(const DbPool&) = delete;
  DbPool& operator=(const DbPool&) = delete;

  // Keeps the settings and makes the first connection, with every statement of the
  // registry prepared on it. False when that connection fails; later statements then
  // try to connect again. Opening again drops the connections to the previous database.
  bool open(const DbSettings& settings);
  // Drops every idle connection and forgets the settings; statements then fail.
  void close();

  // Takes a connection: an idle one that is still alive, else a new one.
  DbLease acquire();

  // One statement on a connection of its own.
  DbResult run(GameSql statement, std::initializer_list<DbValue> values = {});
  DbResult run(AccountSql statement, std::initializer_list<DbValue> values = {});

  DbKind kind() const { return kind_; }
  // How many times the statement has been asked of this pool since it was made (a run that
  // found no connection counts too): what a burst of requests costs the database.
  std::uint64_t runs(GameSql statement) const;
  std::uint64_t runs(AccountSql statement) const;
  // The statements run on the pool's connections since it was made, counted as each
  // starts: what a test or a benchmark compares before and after a burst of requests.
  std::uint64_t statements_run() const;
  // The reason the last connection attempt failed (never holds the password).
  std::string last_connect_error() const;

 private:
  friend class DbLease;
  void give_back(std::unique_ptr<DbConnection> connection);
  std::unique_ptr<DbConnection> connect_new(std::uint64_t& generation_out);

  struct State;
  DbKind kind_;
  std::unique_ptr<State> state_;
};

}  // namespace core
