/*
 * Runs prepared statements on a MariaDB or MySQL server over reusable connections, and decides
 * what may be repeated when a connection breaks. DbPool::acquire hands out a DbLease with at most
 * one DbConnection; the lease checks the statement's index, calls execute, and gives the
 * connection back when it ends. A DbConnection keeps one handle per registry entry and reports
 * through Loss whether an error cost it the server. The mutex in DbPool::State guards settings,
 * idle connections and the generation, and is not held while connecting. open must precede any
 * statement, and no lease may outlive its pool.
 */
#include "core/db_pool.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <optional>

#include "core/executor.h"
#include "core/text.h"

namespace core {
namespace {

// Seconds. A database that does not answer a connect within this is taken as down; the
// read and write limits keep a hung server from holding a caller for ever.
constexpr unsigned int kConnectTimeout = 3;
constexpr unsigned int kReadWriteTimeout = 60;

// Result columns are fetched into a buffer of this size first; longer values are
// fetched again whole.
constexpr unsigned long kFirstFetch = 256;

// mysql_library_init is not thread-safe. The flag lets several threads construct pools at the same
// time: the later ones wait for the first and then find the library ready.
void library_init() {
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// Looks at the first six characters only, in either ASCII case: 's' is 115, and 115 - 32 = 83 is
// 'S'. A text that starts with a blank counts as writing, which errs towards not repeating it.
// SELECT ... FOR UPDATE passes as a read: its lock went with the lost connection, so outside a
// transaction a second run changes no data.
bool is_read_only(const char* sql) {
  std::string_view text(sql);
  return text.size() >= 6 && std::equal(text.begin(), text.begin() + 6, "SELECT", [](char a, char b) {
           return (a >= 'a' && a <= 'z' ? a - 32 : a) == b;
         });
}

enum class Loss {
  none,
  before_sending,  // the request never reached the server
  after_sending,   // the server may have run it
};

// Only errors that mean the connection is gone map to a loss. Any other number, 0 included, is
// treated as leaving the connection usable, such as a duplicate key reported by the server. A kill
// counts as after_sending because it can strike while the statement is running.
Loss loss_of(unsigned int error) {
  switch (error) {
    case CR_SERVER_GONE_ERROR:
      return Loss::before_sending;
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case ER_CONNECTION_KILLED:
      return Loss::after_sending;
    default:
      return Loss::none;
  }
}

}  // namespace

// Works from error_number alone. Failures found before execution, such as a wrong number of
// values, leave it at 0 and so answer false.
bool DbResult::may_have_run() const { return !ok && loss_of(error_number) == Loss::after_sending; }

// One server connection with its prepared statements. It has no lock of its own, so one thread at
// a time may use it; either the idle list or a lease owns it. Once lost_ is set nothing clears it:
// a broken connection can only be destroyed and replaced.
class DbConnection {
 public:
  // The handles share the registry's indices. Null means not prepared yet, and the vector keeps
  // this size for the life of the object.
  DbConnection(DbKind kind, std::uint64_t generation) : kind_(kind), generation_(generation) {
    statements_.resize(statement_texts(kind).size(), nullptr);
  }
  // Closing a statement sends a message over the connection, so the handles go first and
  // mysql_close last. This also cleans up after a failed connect, where mysql_ may be set while
  // every handle is still null.
  ~DbConnection() {
    for (MYSQL_STMT* s : statements_) {
      if (s != nullptr) mysql_stmt_close(s);
    }
    if (mysql_ != nullptr) mysql_close(mysql_);
  }
  DbConnection(const DbConnection&) = delete;
  DbConnection& operator=(const DbConnection&) = delete;

  // Meant to be called once per object, since it stores a fresh handle in mysql_. On failure that
  // handle stays there for the destructor to close.
  bool connect(const DbSettings& settings, std::string& error) {
    mysql_ = mysql_init(nullptr);
    if (mysql_ == nullptr) {
      error = "out of memory";
      return false;
    }
    unsigned int connect_timeout = kConnectTimeout;
    unsigned int io_timeout = kReadWriteTimeout;
    // The configuration names a host and a port; "localhost" must not turn into a
    // local socket that belongs to some other server.
    unsigned int protocol = MYSQL_PROTOCOL_TCP;
    // These options count only when they are set between mysql_init and mysql_real_connect.
    mysql_optionsv(mysql_, MYSQL_OPT_CONNECT_TIMEOUT, &connect_timeout);
    mysql_optionsv(mysql_, MYSQL_OPT_READ_TIMEOUT, &io_timeout);
    mysql_optionsv(mysql_, MYSQL_OPT_WRITE_TIMEOUT, &io_timeout);
    mysql_optionsv(mysql_, MYSQL_OPT_PROTOCOL, &protocol);
    // prepare, execute and fetch_rows convert on the assumption that the connection speaks GBK;
    // with another character set here, non-ASCII texts would be stored and read wrongly.
    mysql_optionsv(mysql_, MYSQL_SET_CHARSET_NAME, "gbk");

    unsigned int port = 0;
    const std::string& p = settings.port;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
    // from_chars stops at the first character that is not a digit, so the whole text must have
    // been consumed: "3307" gives 3307, while "", "3307x" and "65536" all end as 0. With port 0
    // the client library uses its default.
    if (ec != std::errc{} || end != p.data() + p.size() || port > 65535) port = 0;

    // The last argument, the client flags, is 0, so CLIENT_FOUND_ROWS is off and affected_rows
    // counts rows really changed: an UPDATE that writes the value already there reports 0.
    if (mysql_real_connect(mysql_, settings.host.c_str(), settings.user.c_str(), settings.password.c_str(),
                           settings.database.c_str(), port, nullptr, 0) == nullptr) {
      error = mysql_error(mysql_);
      return false;
    }
    // A statement that cannot be prepared, for instance because its table does not exist, does not
    // fail the connect. Its handle stays null and execute tries again, so only callers of that
    // statement see the error.
    for (std::size_t i = 0; i < statements_.size(); ++i) prepare(i);
    return true;
  }

  // An idle connection never has anything to read: data or an end of stream means the
  // server has closed it (kill, idle time-out, restart).
  bool alive() const {
    if (mysql_ == nullptr || lost_) return false;
    pollfd pfd{static_cast<int>(mysql_get_socket(mysql_)), POLLIN, 0};
    // A time-out of 0 looks and returns at once, which lets acquire call this under the pool's
    // mutex. A poll error (-1) counts as dead, just as readable data (1) does.
    return poll(&pfd, 1, 0) == 0;
  }

  bool lost() const { return lost_; }

  // Transaction control on the plain connection; false when the server did not take it
  // (loss then tells whether the connection went).
  bool autocommit(bool on, Loss& loss) { return check(mysql_autocommit(mysql_, on ? 1 : 0) == 0, loss); }
  bool commit(Loss& loss) { return check(mysql_commit(mysql_) == 0, loss); }
  bool rollback(Loss& loss) { return check(mysql_rollback(mysql_) == 0, loss); }

  // Whether the server still counts a transaction open here, asked after a statement of
  // one failed. An error packet carries no status, so a request that changes nothing
  // fetches one: autocommit set off, as it already is. A connection that cannot say
  // counts as out of it.
  bool server_in_transaction() {
    Loss loss = Loss::none;
    if (!autocommit(false, loss)) return false;
    unsigned int status = 0;
    if (mariadb_get_infov(mysql_, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0) return false;
    return (status & SERVER_STATUS_IN_TRANS) != 0;
  }
  std::uint64_t generation() const { return generation_; }
  DbKind kind() const { return kind_; }

  // loss reports on the connection separately from the result: a duplicate key gives ok false with
  // Loss::none, and only a real loss makes run_index replace the connection. The index must lie
  // within the registry, which run_index checks beforehand.
  DbResult execute(std::size_t index, std::span<const DbValue> values, Loss& loss) {
    loss = Loss::none;
    DbResult result;
    MYSQL_STMT* stmt = prepare(index);
    if (stmt == nullptr) {
      result.error = prepare_error_.empty() ? "statement not prepared" : prepare_error_;
      // error_number stays 0 on this path: a statement that could not be prepared was not
      // executed, so may_have_run answers false even if the connection went.
      loss = loss_of(prepare_errno_);
      if (loss != Loss::none) lost_ = true;
      return result;
    }
    // mysql_stmt_bind_param reads one entry per question mark of the statement, whatever the size
    // of params. With too few values it would read past the end of the vector.
    if (mysql_stmt_param_count(stmt) != values.size()) {
      result.error = "wrong number of values for " + std::string(statement_texts(kind_)[index].name);
      return result;
    }

    // Storage for the bound values; must outlive the execute.
    std::vector<MYSQL_BIND> params(values.size());
    // The vectors get their full size before the loop because the binds keep pointers to their
    // elements, which would dangle if a vector grew. New MYSQL_BIND entries start zeroed, so a
    // field not set below is null or 0.
    std::vector<std::string> texts(values.size());
    std::vector<std::int64_t> integers(values.size());
    std::vector<double> numbers(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      MYSQL_BIND& b = params[i];
      const DbValue::Variant& v = values[i].value();
      if (const auto* n = std::get_if<std::int64_t>(&v)) {
        integers[i] = *n;
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &integers[i];
      } else if (const auto* d = std::get_if<double>(&v)) {
        numbers[i] = *d;
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &numbers[i];
      } else if (const auto* s = std::get_if<std::string>(&v)) {
        // What is sent is the GBK copy, so the length counts its bytes: a text of two Chinese
        // characters takes 6 bytes in UTF-8 and 4 here.
        texts[i] = utf8_to_gbk(*s);
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = texts[i].data();
        b.buffer_length = static_cast<unsigned long>(texts[i].size());
      } else {
        b.buffer_type = MYSQL_TYPE_NULL;
      }
    }
    if ((!params.empty() && mysql_stmt_bind_param(stmt, params.data())) || mysql_stmt_execute(stmt)) {
      return fail(stmt, result, loss);
    }

    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    // No metadata after a successful execute means a statement without a result set, such as an
    // UPDATE. A SELECT that finds nothing still has metadata and ends with ok set and no rows.
    if (meta == nullptr) {
      result.affected_rows = mysql_stmt_affected_rows(stmt);
      result.insert_id = mysql_stmt_insert_id(stmt);
      result.ok = true;
      return result;
    }
    bool fetched = fetch_rows(stmt, meta, result);
    mysql_free_result(meta);
    mysql_stmt_free_result(stmt);
    if (!fetched) return fail(stmt, result, loss);
    result.ok = true;
    return result;
  }

 private:
  // The request has already been made when ok arrives, so mysql_errno still belongs to it. Setting
  // lost_ keeps alive and give_back from letting the connection be used again.
  bool check(bool ok, Loss& loss) {
    loss = Loss::none;
    if (ok) return true;
    loss = loss_of(mysql_errno(mysql_));
    if (loss != Loss::none) lost_ = true;
    return false;
  }

  // Returns the cached handle or makes one. A failure is not cached: the slot stays null and the
  // next call asks the server again. prepare_error_ and prepare_errno_ describe the latest
  // failure, whichever index it was for.
  MYSQL_STMT* prepare(std::size_t index) {
    if (statements_[index] != nullptr) return statements_[index];
    MYSQL_STMT* stmt = mysql_stmt_init(mysql_);
    if (stmt == nullptr) {
      prepare_error_ = "out of memory";
      prepare_errno_ = 0;
      return nullptr;
    }
    // Statement texts name GBK tables and columns; the connection speaks GBK.
    std::string text = utf8_to_gbk(statement_texts(kind_)[index].sql);
    if (mysql_stmt_prepare(stmt, text.data(), static_cast<unsigned long>(text.size())) != 0) {
      prepare_error_ = std::string(statement_texts(kind_)[index].name) + ": " + gbk_to_utf8(mysql_stmt_error(stmt));
      prepare_errno_ = mysql_stmt_errno(stmt);
      mysql_stmt_close(stmt);
      return nullptr;
    }
    statements_[index] = stmt;
    return stmt;
  }

  // Drops the rows read so far, so that a failed result never passes for a short but complete one.
  DbResult& fail(MYSQL_STMT* stmt, DbResult& result, Loss& loss) {
    result.ok = false;
    result.rows.clear();
    result.error = gbk_to_utf8(mysql_stmt_error(stmt));
    result.error_number = mysql_stmt_errno(stmt);
    loss = loss_of(mysql_stmt_errno(stmt));
    if (loss != Loss::none) lost_ = true;
    return result;
  }

  // Binds every column as text, which makes the library turn numbers into digits, and reads each
  // row through the same buffers. Column names are stored first, so a result without rows still
  // has them.
  static bool fetch_rows(MYSQL_STMT* stmt, MYSQL_RES* meta, DbResult& result) {
    unsigned int n = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    for (unsigned int i = 0; i < n; ++i) result.columns.push_back(gbk_to_utf8(fields[i].name));
    // Brings the whole result to the client, so a large SELECT holds all its rows in memory at
    // once, and a second time as texts in result.rows.
    if (mysql_stmt_store_result(stmt) != 0) return false;

    std::vector<MYSQL_BIND> binds(n);
    // binds points into these vectors, so none of them may change size before the last fetch.
    std::vector<std::string> buffers(n, std::string(kFirstFetch, '\0'));
    std::vector<unsigned long> lengths(n, 0);
    std::vector<my_bool> nulls(n, 0);
    std::vector<my_bool> errors(n, 0);
    for (unsigned int i = 0; i < n; ++i) {
      binds[i].buffer_type = MYSQL_TYPE_STRING;
      binds[i].buffer = buffers[i].data();
      binds[i].buffer_length = kFirstFetch;
      binds[i].length = &lengths[i];
      binds[i].is_null = &nulls[i];
      binds[i].error = &errors[i];
    }
    if (n > 0 && mysql_stmt_bind_result(stmt, binds.data()) != 0) return false;

    for (;;) {
      int rc = mysql_stmt_fetch(stmt);
      if (rc == MYSQL_NO_DATA) break;
      // MYSQL_DATA_TRUNCATED is neither of the two values tested and goes on to the row: it only
      // says that some column was longer than its buffer, which the length test below deals with.
      if (rc == 1) return false;
      std::vector<std::string>& row = result.rows.emplace_back();
      row.reserve(n);
      for (unsigned int i = 0; i < n; ++i) {
        if (nulls[i]) {
          row.emplace_back();
          continue;
        }
        // lengths holds the full length even when only the first 256 bytes fitted. A value of 256
        // bytes is complete; one of 1000 bytes gets a buffer of 1000 and is fetched again from
        // offset 0.
        if (lengths[i] <= kFirstFetch) {
          row.push_back(gbk_to_utf8(std::string_view(buffers[i].data(), lengths[i])));
          continue;
        }
        std::string whole(lengths[i], '\0');
        MYSQL_BIND again{};
        unsigned long got = 0;
        again.buffer_type = MYSQL_TYPE_STRING;
        again.buffer = whole.data();
        again.buffer_length = lengths[i];
        again.length = &got;
        if (mysql_stmt_fetch_column(stmt, &again, i, 0) != 0) return false;
        row.push_back(gbk_to_utf8(whole));
      }
    }
    return true;
  }

  DbKind kind_;
  std::uint64_t generation_;
  MYSQL* mysql_ = nullptr;
  std::vector<MYSQL_STMT*> statements_;
  std::string prepare_error_;
  unsigned int prepare_errno_ = 0;
  bool lost_ = false;
};

// ---- results

std::string DbResult::text(std::size_t row, std::size_t column) const {
  if (row >= rows.size() || column >= rows[row].size()) return {};
  return rows[row][column];
}

// Takes the first column with exactly this UTF-8 name, searching the names on every call. An empty
// answer can mean NULL, an empty text, or no such row or column.
std::string DbResult::text(std::size_t row, std::string_view column) const {
  auto it = std::find(columns.begin(), columns.end(), column);
  if (it == columns.end()) return {};
  return text(row, static_cast<std::size_t>(it - columns.begin()));
}

// ---- pool

struct DbPool::State {
  // Guards settings, idle, generation and last_connect_error. The counters are atomic and used
  // without it; the runs array is allocated once in the constructor, so its address and size do
  // not change.
  mutable std::mutex mutex;
  std::optional<DbSettings> settings;
  std::vector<std::unique_ptr<DbConnection>> idle;
  // Connections made before a re-open or close belong to the old database.
  std::uint64_t generation = 0;
  std::string last_connect_error;
  // By statement index of the pool's database.
  std::unique_ptr<std::atomic<std::uint64_t>[]> runs;
  std::atomic<std::uint64_t> statements{0};
};

DbPool::DbPool(DbKind kind) : kind_(kind), state_(std::make_unique<State>()) {
  state_->runs = std::make_unique<std::atomic<std::uint64_t>[]>(statement_texts(kind).size());
  library_init();
}

// The two registries use overlapping indices, hence the test of the kind: without it, GameSql
// value 3 asked of an account pool would return the count of account statement 3.
std::uint64_t DbPool::runs(GameSql statement) const {
  const auto index = static_cast<std::size_t>(statement);
  return kind_ == DbKind::game && index < statement_texts(kind_).size() ? state_->runs[index].load() : 0;
}

std::uint64_t DbPool::runs(AccountSql statement) const {
  const auto index = static_cast<std::size_t>(statement);
  return kind_ == DbKind::account && index < statement_texts(kind_).size() ? state_->runs[index].load() : 0;
}

// Defined here because unique_ptr needs State and DbConnection complete in order to delete them.
// Leases hold a plain pointer to the pool and must be gone by now.
DbPool::~DbPool() = default;

// The new generation also reaches connections out on lease: one made under generation 4 comes back
// after open has moved on to 5, and give_back drops it. Idle ones are swapped out under the lock
// but closed after it, so that other threads need not wait. The settings stay even if the first
// connection fails.
bool DbPool::open(const DbSettings& settings) {
  std::vector<std::unique_ptr<DbConnection>> old;
  {
    std::lock_guard lock(state_->mutex);
    state_->settings = settings;
    ++state_->generation;
    old.swap(state_->idle);
  }
  old.clear();
  std::uint64_t generation = 0;
  std::unique_ptr<DbConnection> first = connect_new(generation);
  if (first == nullptr) return false;
  give_back(std::move(first));
  return true;
}

// A lease already out can finish on its connection, which is then dropped for its old generation.
// If it loses that connection, it gets no new one, since the settings are gone.
void DbPool::close() {
  std::vector<std::unique_ptr<DbConnection>> old;
  {
    std::lock_guard lock(state_->mutex);
    state_->settings.reset();
    ++state_->generation;
    old.swap(state_->idle);
  }
}

std::string DbPool::last_connect_error() const {
  std::lock_guard lock(state_->mutex);
  return state_->last_connect_error;
}

// Copies settings and generation under one lock so that they belong together, then connects
// unlocked, as that can take seconds. If open or close runs meanwhile, the connection carries the
// old generation and is dropped when given back. Null means no settings or a failed attempt; only
// the latter sets last_connect_error.
std::unique_ptr<DbConnection> DbPool::connect_new(std::uint64_t& generation_out) {
  DbSettings settings;
  {
    std::lock_guard lock(state_->mutex);
    if (!state_->settings) return nullptr;
    settings = *state_->settings;
    generation_out = state_->generation;
  }
  auto connection = std::make_unique<DbConnection>(kind_, generation_out);
  std::string error;
  bool ok = connection->connect(settings, error);
  std::lock_guard lock(state_->mutex);
  if (!ok) {
    state_->last_connect_error = gbk_to_utf8(error);
    return nullptr;
  }
  state_->last_connect_error.clear();
  return connection;
}

// The parameter is destroyed after the lock guard, so a rejected connection closes outside the
// mutex.
void DbPool::give_back(std::unique_ptr<DbConnection> connection) {
  if (connection == nullptr) return;
  std::lock_guard lock(state_->mutex);
  if (connection->lost() || connection->generation() != state_->generation) {
    return;
  }
  state_->idle.push_back(std::move(connection));
}

// Takes from the back, so the connection returned last is reused first. Dead ones are collected
// and closed after unlocking. The lease is returned even when no connection could be made; valid
// then answers false.
DbLease DbPool::acquire() {
  DbLease lease;
  lease.pool_ = this;
  std::vector<std::unique_ptr<DbConnection>> dead;
  {
    std::lock_guard lock(state_->mutex);
    while (!state_->idle.empty()) {
      std::unique_ptr<DbConnection> c = std::move(state_->idle.back());
      state_->idle.pop_back();
      if (c->alive()) {
        lease.connection_ = std::move(c);
        break;
      }
      dead.push_back(std::move(c));
    }
  }
  dead.clear();
  if (lease.connection_ == nullptr) {
    std::uint64_t generation = 0;
    lease.connection_ = connect_new(generation);
  }
  return lease;
}

std::uint64_t DbPool::statements_run() const { return state_->statements.load(std::memory_order_relaxed); }

// The temporary lease lasts to the end of this expression, so the connection goes back at once.
// Two calls in a row may use different connections; statements that must share one need a common
// lease.
DbResult DbPool::run(GameSql statement, std::initializer_list<DbValue> values) {
  return acquire().run(statement, values);
}

DbResult DbPool::run(AccountSql statement, std::initializer_list<DbValue> values) {
  return acquire().run(statement, values);
}

// ---- lease

DbLease::~DbLease() {
  // The rollback comes first so that no connection returns to the idle list with a transaction
  // open. It may drop the connection itself, hence the null test that follows.
  if (in_transaction_) rollback();
  if (pool_ != nullptr && connection_ != nullptr) pool_->give_back(std::move(connection_));
}

DbLease::DbLease(DbLease&& other) noexcept
    : pool_(other.pool_),
      connection_(std::move(other.connection_)),
      in_transaction_(other.in_transaction_),
      statements_in_transaction_(other.statements_in_transaction_),
      ended_(other.ended_),
      ended_error_(other.ended_error_) {
  // Keeps the destructor of other from rolling back or returning what it no longer owns. With
  // pool_ null, run_index refuses statements on the emptied lease.
  other.pool_ = nullptr;
  other.in_transaction_ = false;
}

// Switches autocommit off; the server then opens the transaction with the first statement that
// needs one. Called inside a running transaction, it returns false and leaves that one untouched.
bool DbLease::begin() {
  if (connection_ == nullptr || in_transaction_) return false;
  ended_ = false;
  ended_error_ = 0;
  statements_in_transaction_ = 0;
  // A transaction's control waits on the server as a statement does.
  check_sql_off_logic("BEGIN");
  Loss loss = Loss::none;
  if (!connection_->autocommit(false, loss)) {
    // Nothing ran yet: a lost connection is replaced and asked once more.
    if (loss == Loss::none || pool_ == nullptr) return false;
    std::uint64_t generation = 0;
    connection_ = pool_->connect_new(generation);
    if (connection_ == nullptr || !connection_->autocommit(false, loss)) return false;
  }
  in_transaction_ = true;
  return true;
}

DbLease::Commit DbLease::commit() {
  if (!in_transaction_ || connection_ == nullptr) {
    in_transaction_ = false;
    return Commit::failed;
  }
  // Cleared before anything is sent, so whatever the outcome, the destructor does not roll back
  // and a second commit returns failed.
  in_transaction_ = false;
  check_sql_off_logic("COMMIT");
  Loss loss = Loss::none;
  // The rollback has to precede autocommit, because switching autocommit on commits whatever is
  // still open.
  if (ended_) {
    // What ran after the end would commit alone: nothing did, and nothing commits now.
    if (!connection_->rollback(loss) || !connection_->autocommit(true, loss)) connection_.reset();
    return Commit::failed;
  }
  if (connection_->commit(loss)) {
    // The data is already committed, so trouble here does not change the answer; if the connection
    // is lost, lost_ keeps it out of the idle list.
    connection_->autocommit(true, loss);
    return Commit::committed;
  }
  if (loss == Loss::after_sending) {
    connection_.reset();
    return Commit::unknown;
  }
  // The COMMIT did not reach the server, which rolls the transaction back when the connection
  // ends, so failed is certain here, unlike unknown above.
  if (loss == Loss::before_sending) {
    connection_.reset();
    return Commit::failed;
  }
  connection_->rollback(loss);
  connection_->autocommit(true, loss);
  return Commit::failed;
}

void DbLease::rollback() {
  if (!in_transaction_) return;
  in_transaction_ = false;
  if (connection_ == nullptr) return;
  check_sql_off_logic("ROLLBACK");
  Loss loss = Loss::none;
  // A connection that cannot roll back is not given back: its transaction dies with it.
  if (!connection_->rollback(loss) || !connection_->autocommit(true, loss)) connection_.reset();
}

DbLease& DbLease::operator=(DbLease&& other) noexcept {
  if (this != &other) {
    if (in_transaction_) rollback();
    if (pool_ != nullptr && connection_ != nullptr) pool_->give_back(std::move(connection_));
    pool_ = other.pool_;
    connection_ = std::move(other.connection_);
    in_transaction_ = other.in_transaction_;
    statements_in_transaction_ = other.statements_in_transaction_;
    ended_ = other.ended_;
    ended_error_ = other.ended_error_;
    other.pool_ = nullptr;
    other.in_transaction_ = false;
  }
  return *this;
}

// The span does not copy the values: they sit in the array behind the caller's braces, which lasts
// until the call has returned.
DbResult DbLease::run(GameSql statement, std::initializer_list<DbValue> values) {
  return run_index(DbKind::game, static_cast<int>(statement), std::span(values.begin(), values.size()));
}

DbResult DbLease::run(AccountSql statement, std::initializer_list<DbValue> values) {
  return run_index(DbKind::account, static_cast<int>(statement), std::span(values.begin(), values.size()));
}

DbResult DbLease::run(GameSql statement, std::span<const DbValue> values) {
  return run_index(DbKind::game, static_cast<int>(statement), values);
}

DbResult DbLease::run(AccountSql statement, std::span<const DbValue> values) {
  return run_index(DbKind::account, static_cast<int>(statement), values);
}

// Called only inside a transaction and when the connection survived. If three statements succeeded
// and the fourth fails with a duplicate key, the server still reports the transaction open and it
// goes on. If it reports none, ended_ blocks the rest.
void DbLease::note_transaction_outcome(const DbResult& result) {
  if (result.ok) {
    ++statements_in_transaction_;
    return;
  }
  // A deadlock's victim is always rolled back whole. Other errors undo the statement
  // alone, unless the server rolled back more (a lock wait time-out with
  // innodb_rollback_on_timeout): what ran before is gone then, and what would run after
  // it would start a new transaction and commit without it. A first statement that
  // failed lost nothing.
  ended_ = result.error_number == ER_LOCK_DEADLOCK ||
           (statements_in_transaction_ > 0 && !connection_->server_in_transaction());
  ended_error_ = result.error_number;
}

// Every run overload ends here. The kind is tested before the index is used, since the runs array
// is sized for the pool's own registry.
DbResult DbLease::run_index(DbKind kind, int index, std::span<const DbValue> values) {
  DbResult result;
  if (pool_ == nullptr || pool_->kind() != kind) {
    result.error = "statement of another database";
    return result;
  }
  auto texts = statement_texts(kind);
  if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) {
    result.error = "unknown statement";
    return result;
  }
  check_sql_off_logic(texts[static_cast<std::size_t>(index)].name);
  // Counted once per call, ahead of the ended test and the retry loop: a statement run twice
  // counts as one, and a refused one counts too.
  pool_->state_->runs[static_cast<std::size_t>(index)].fetch_add(1, std::memory_order_relaxed);
  pool_->state_->statements.fetch_add(1, std::memory_order_relaxed);
  if (in_transaction_ && ended_) {
    result.error = "transaction ended by the server";
    result.error_number = ended_error_;
    return result;
  }
  // Two attempts at most. A SELECT lost after sending gets a new connection and runs again; an
  // UPDATE lost the same way returns its error, with may_have_run true, while the new connection
  // stays for the lease's next statement.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (connection_ == nullptr) {
      result.error = "no connection: " + pool_->last_connect_error();
      return result;
    }
    Loss loss = Loss::none;
    result = connection_->execute(static_cast<std::size_t>(index), values, loss);
    if (loss == Loss::none) {
      if (in_transaction_) note_transaction_outcome(result);
      return result;
    }
    // The transaction went with the connection: nothing more runs in it.
    if (in_transaction_) {
      // in_transaction_ stays set while the connection is null, so later statements fail for want
      // of a connection and commit returns failed. Reconnecting here would let them run and commit
      // without the earlier ones.
      connection_.reset();
      return result;
    }
    // The connection is gone; the lease goes on with a new one. The statement runs
    // again only when it cannot have run already, or when running it twice is harmless.
    std::uint64_t generation = 0;
    connection_ = pool_->connect_new(generation);
    bool again = loss == Loss::before_sending || is_read_only(texts[static_cast<std::size_t>(index)].sql);
    if (!again) return result;
  }
  return result;
}

}  // namespace core
