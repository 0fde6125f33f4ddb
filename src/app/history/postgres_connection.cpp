#include "app/history/postgres_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/errors.h"
#include "platform/interruption.h"

namespace tbt {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The waits a URL does not bound itself: connecting (libpq's connect_timeout,
// in seconds), a statement and a lock (the server's statement_timeout and
// lock_timeout, set with options=-c name=value). A stop ends any of them.
constexpr const char* kConnectTimeoutSeconds = "10";
constexpr const char* kStatementTimeout = "60s";
constexpr const char* kLockTimeout = "30s";
// How often a wait looks for a stop.
constexpr int kPollMs = 100;

// The value of a connection parameter the URL sets; empty when it sets none.
std::string UrlParameter(const std::string& url, const std::string& keyword) {
  std::string value;
  if (PQconninfoOption* options = PQconninfoParse(url.c_str(), nullptr)) {
    for (const PQconninfoOption* o = options; o->keyword; ++o)
      if (keyword == o->keyword && o->val) value = o->val;
    PQconninfoFree(options);
  }
  return value;
}

// Waits until the socket is ready for reading (or writing), a stop is
// requested (raised), or the deadline passes (false).
bool WaitForSocket(PGconn* connection, bool write, std::chrono::steady_clock::time_point deadline) {
  pollfd socket{PQsocket(connection), static_cast<short>(write ? POLLOUT : POLLIN), 0};
  for (;;) {
    ThrowIfInterrupted();
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (::poll(&socket, 1, kPollMs) != 0) return true;  // ready, or an error that the next call reports
  }
}

class PostgresConnection final : public SqlConnection {
 public:
  PostgresConnection(const std::string& url, StoreAccess access) {
    const std::string timeout = UrlParameter(url, "connect_timeout");
    const auto seconds = std::chrono::seconds(std::atoi(timeout.empty() ? kConnectTimeoutSeconds : timeout.c_str()));
    const char* keywords[] = {"dbname", nullptr};
    const char* values[] = {url.c_str(), nullptr};
    connection_ = PQconnectStartParams(keywords, values, 1);
    // The URL was checked: it holds no password, so it may be shown.
    const auto fail = [&](const std::string& reason) {
      PQfinish(connection_);
      connection_ = nullptr;
      throw Exception("Cannot connect to the results database " + url + ": " + reason);
    };
    if (!connection_) fail("out of memory");
    const auto deadline = std::chrono::steady_clock::now() + (seconds.count() > 0 ? seconds : std::chrono::hours(24));
    for (PostgresPollingStatusType state = PGRES_POLLING_WRITING; state != PGRES_POLLING_OK;) {
      if (state == PGRES_POLLING_FAILED) fail(Trimmed(PQerrorMessage(connection_)));
      bool ready = false;
      try {
        ready = WaitForSocket(connection_, state == PGRES_POLLING_WRITING, deadline);
      } catch (const EInterrupted&) {
        PQfinish(connection_);
        connection_ = nullptr;
        throw;
      }
      if (!ready)
        fail("no answer within " + std::to_string(seconds.count()) + " s (connect_timeout in the URL sets the wait)");
      state = PQconnectPoll(connection_);
    }
    // The schema's CREATE ... IF NOT EXISTS would print notices.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    where_ = std::string("PostgreSQL database ") + PQdb(connection_) + " on " + Server();
    const std::string options = UrlParameter(url, "options");
    if (options.find("statement_timeout") == std::string::npos)
      Execute(std::string("SET statement_timeout = '") + kStatementTimeout + "'");
    if (options.find("lock_timeout") == std::string::npos)
      Execute(std::string("SET lock_timeout = '") + kLockTimeout + "'");
    if (access == StoreAccess::Read) Execute("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
  }
  ~PostgresConnection() override { PQfinish(connection_); }

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }

  // Statements without parameters, several in one text (the schema's
  // migrations): the simple protocol takes them.
  void Execute(const std::string& sql) override {
    if (!PQsendQuery(connection_, sql.c_str())) CheckStatus(nullptr);
    Results();
  }

  std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) override {
    // Every parameter goes as text, so that the server converts it to its
    // column's type; a real is written with enough digits to read back the
    // same double.
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    for (size_t i = 0; i < params.size(); ++i) {
      if (const auto* n = std::get_if<int64_t>(&params[i])) texts[i] = std::to_string(*n);
      else if (const auto* t = std::get_if<std::string>(&params[i])) texts[i] = *t;
      else if (const auto* d = std::get_if<double>(&params[i])) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", *d);
        texts[i] = text;
      } else continue;
      values[i] = texts[i].c_str();
    }
    if (!PQsendQueryParams(connection_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(), nullptr,
                           nullptr, 0))
      CheckStatus(nullptr);
    return Results();
  }

  std::string Where() const override { return where_; }

  bool CanWrite() override {
    const std::vector<SqlRow> rows = Query(
        "SELECT bool_and(has_table_privilege(t, 'INSERT')) FROM unnest(ARRAY['runs', 'caches', 'assets', 'warnings', "
        "'result_rows', 'repeat_times']) AS t",
        {});
    return !rows.empty() && SqlText(rows[0][0]) == "t";
  }

 private:
  std::string Server() const {
    const std::string host = PQhost(connection_);
    return (host.empty() || host.front() == '/' ? "the socket in " + host : host) + ", port " + PQport(connection_);
  }

  // Every result of the statements sent, checked; the rows of those that
  // give rows. Each statement gives one result; a null one ends them.
  std::vector<SqlRow> Results() {
    AwaitResult();
    std::vector<SqlRow> rows;
    std::optional<Exception> failure;
    for (PGresult* result; (result = PQgetResult(connection_)) != nullptr;) {
      const std::unique_ptr<PGresult, void (*)(PGresult*)> owned(result, PQclear);
      // Read to the end even after a failure, so that the connection is
      // ready for the next statement (the ROLLBACK).
      try {
        CheckStatus(result);
      } catch (const Exception& e) {
        if (!failure) failure = e;
        continue;
      }
      for (int r = 0; r < PQntuples(result); ++r) {
        SqlRow& row = rows.emplace_back();
        for (int c = 0; c < PQnfields(result); ++c) {
          if (PQgetisnull(result, r, c)) row.emplace_back(std::monostate{});
          else row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c))));
        }
      }
    }
    if (failure) throw *failure;
    return rows;
  }

  // Waits for the whole answer, looking for a stop meanwhile: a stop asks
  // the server to cancel the statement and is raised.
  void AwaitResult() {
    while (PQisBusy(connection_)) {
      try {
        WaitForSocket(connection_, false, std::chrono::steady_clock::time_point::max());
      } catch (const EInterrupted&) {
        if (PGcancel* cancel = PQgetCancel(connection_)) {
          char error[256];
          PQcancel(cancel, error, sizeof error);
          PQfreeCancel(cancel);
        }
        throw;
      }
      if (!PQconsumeInput(connection_)) CheckStatus(nullptr);
    }
  }

  void CheckStatus(const PGresult* result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string reason = Trimmed(result ? PQresultErrorMessage(result) : "");
    if (reason.empty()) reason = Trimmed(PQerrorMessage(connection_));
    throw Exception("The results database (" + where_ + "): " + reason);
  }

  PGconn* connection_ = nullptr;
  std::string where_;
};

}  // namespace

void CheckPostgresUrl(const std::string& url) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(url.c_str(), &error);
  if (!options) {
    const std::string reason = error ? Trimmed(error) : "out of memory";
    PQfreemem(error);
    throw Exception("--db: not a PostgreSQL URL: " + reason);
  }
  bool password = false;
  for (const PQconninfoOption* o = options; o->keyword; ++o)
    if (std::string(o->keyword) == "password" && o->val && *o->val) password = true;
  PQconninfoFree(options);
  if (password)
    throw Exception(
        "--db: a password in the URL would show in the process list and shell history; give the URL "
        "without it and put the password in PGPASSWORD, ~/.pgpass or the file PGPASSFILE names");
}

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url, StoreAccess access) {
  CheckPostgresUrl(url);
  return std::make_unique<PostgresConnection>(url, access);
}

}  // namespace tbt
