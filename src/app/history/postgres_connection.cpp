#include "app/history/postgres_connection.h"

#include <libpq-fe.h>

#include <cstdio>

#include "platform/errors.h"

namespace tbt {
namespace {

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

class PostgresConnection final : public SqlConnection {
 public:
  explicit PostgresConnection(const std::string& url) : connection_(PQconnectdb(url.c_str())) {
    if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
      const std::string reason = connection_ ? Trimmed(PQerrorMessage(connection_)) : "out of memory";
      PQfinish(connection_);
      // The URL was checked: it holds no password, so it may be shown.
      throw Exception("Cannot connect to the results database " + url + ": " + reason);
    }
    // The schema's CREATE ... IF NOT EXISTS would print notices.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
    where_ = std::string("PostgreSQL database ") + PQdb(connection_) + " on " + Server();
  }
  ~PostgresConnection() override { PQfinish(connection_); }

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }

  void Execute(const std::string& sql) override { Check(PQexec(connection_, sql.c_str())); }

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
    PGresult* result = PQexecParams(connection_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const std::unique_ptr<PGresult, void (*)(PGresult*)> owned(result, PQclear);
    CheckStatus(result);
    std::vector<SqlRow> rows;
    for (int r = 0; r < PQntuples(result); ++r) {
      SqlRow& row = rows.emplace_back();
      for (int c = 0; c < PQnfields(result); ++c) {
        if (PQgetisnull(result, r, c)) row.emplace_back(std::monostate{});
        else row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c))));
      }
    }
    return rows;
  }

  std::string Where() const override { return where_; }

 private:
  std::string Server() const {
    const std::string host = PQhost(connection_);
    return (host.empty() || host.front() == '/' ? "the socket in " + host : host) + ", port " + PQport(connection_);
  }

  void Check(PGresult* result) {
    const std::unique_ptr<PGresult, void (*)(PGresult*)> owned(result, PQclear);
    CheckStatus(result);
  }

  void CheckStatus(const PGresult* result) {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string reason = Trimmed(result ? PQresultErrorMessage(result) : "");
    if (reason.empty()) reason = Trimmed(PQerrorMessage(connection_));
    throw Exception("The results database (" + where_ + "): " + reason);
  }

  PGconn* connection_;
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

std::unique_ptr<SqlConnection> OpenPostgres(const std::string& url) {
  CheckPostgresUrl(url);
  return std::make_unique<PostgresConnection>(url);
}

}  // namespace tbt
