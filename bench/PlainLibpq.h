#pragma once

// What the server benches measure the layer against: a bare libpq
// connection, and the plainest send there is, one prepared UPDATE per row in
// one transaction, waiting for each answer.

#include <libpq-fe.h>

#include <stdexcept>
#include <string>

namespace bench {

class PlainConnection {
 public:
  explicit PlainConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(conn_));
  }
  ~PlainConnection() { PQfinish(conn_); }
  PlainConnection(const PlainConnection&) = delete;
  PlainConnection& operator=(const PlainConnection&) = delete;

  void Exec(const char* sql) {
    PGresult* r = PQexec(conn_, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(PQerrorMessage(conn_));
  }
  PGconn* get() const { return conn_; }

 private:
  PGconn* conn_;
};

// Rows 1 to `rows` of tbl_Korisnici get `telephone`.
inline void PlainUpdateLoop(PlainConnection& db, long rows, const std::string& telephone) {
  db.Exec("BEGIN");
  PQclear(PQprepare(db.get(), "u", "UPDATE tbl_Korisnici SET \"Telefon\" = $1 WHERE \"UserID\" = $2", 2, nullptr));
  for (long id = 1; id <= rows; ++id) {
    const std::string key = std::to_string(id);
    const char* values[] = {telephone.c_str(), key.c_str()};
    PGresult* r = PQexecPrepared(db.get(), "u", 2, values, nullptr, nullptr, 0);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    if (!ok) throw std::runtime_error(PQerrorMessage(db.get()));
  }
  db.Exec("COMMIT");
}

}  // namespace bench
