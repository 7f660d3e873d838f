// The sample's tables on a server, filled with `rows` users of the sample's
// shape and letters, a Null telephone in every 12th row: the users of the
// server benches.
#pragma once

#include <string>

#include "tests/support/PgCluster.h"

namespace bench {

inline std::string ServerUsersSql(long rows) {
  return testsupport::ServerSampleScript() +
         "; TRUNCATE tbl_Tekstovi, tbl_Korisnici RESTART IDENTITY;"
         "INSERT INTO tbl_Korisnici (\"Username\", \"Password\", \"Ime\", \"Prezime\", \"DatumRodjenja\", \"Telefon\") "
         "SELECT 'korisnik' || i, 'lozinka' || i, (ARRAY['Milan','Jelena','Dragan','Ana','Nikola','Marija'])[i % 6 + 1], "
         "(ARRAY['Marković','Petrović','Đurić','Šimić','Čupić','Ćosić','Živković'])[i % 7 + 1] || i, "
         "DATE '1970-01-01' + (i % 15000), CASE WHEN i % 12 = 0 THEN NULL ELSE '06' || (1000000 + i) END "
         "FROM generate_series(1, " + std::to_string(rows) + ") i; ANALYZE;";
}

}  // namespace bench
