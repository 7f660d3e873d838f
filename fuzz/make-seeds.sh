#!/usr/bin/env bash
# Makes the seed corpora in fuzz/seeds again: a few connection strings, and
# small database files (512-byte pages, so each is a few kilobytes) with the
# shapes the data layer meets. The files are kept in the repository; run
# this only to change them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
strings=$here/seeds/connection_string
files=$here/seeds/database_file
mkdir -p "$strings" "$files"

printf '%s' 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/tralmona/Data/db1.mdb;Persist Security Info=False' >"$strings/program"
printf '%s' " provider = 'Microsoft.Jet.OLEDB.4.0' ; DATA SOURCE = \"C:\\Program Files\\a\"\"b\\db1.mdb\" ;;" >"$strings/quoted"
printf '%s' 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source="unclosed' >"$strings/unclosed"
printf '%s' 'Provider=Microsoft.Jet.OLEDB.4.0;no equals;=no key' >"$strings/malformed"

make_db() {
  local file=$files/$1
  rm -f "$file"
  sqlite3 "$file" "PRAGMA page_size = 512; $2"
}

make_db sample "
CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY AUTOINCREMENT, Username VARCHAR(50) NOT NULL CHECK (Username <> ''),
  Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50), DatumRodjenja DATE, Telefon VARCHAR(30));
CREATE TABLE tbl_Tekstovi (TekstID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID INTEGER NOT NULL REFERENCES tbl_Korisnici (UserID) ON DELETE CASCADE, Naslov VARCHAR(100) NOT NULL, Tekst VARCHAR(2000), Datum DATE);
INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon) VALUES
  ('mmarkovic', 'demo01', 'Milan', 'Marković', '1984-02-17', '064 111 2233'),
  ('jpetrovic', 'demo02', 'Jelena', 'Petrović', '1990-07-05', NULL);
INSERT INTO tbl_Tekstovi (UserID, Naslov, Tekst, Datum) VALUES (1, 'Prvi', 'Tekst', '2001-02-03 04:05:06'), (2, 'Drugi', NULL, NULL);
CREATE VIEW qry_Korisnici AS SELECT UserID, Username, Ime, Prezime FROM tbl_Korisnici;
CREATE VIEW qry_Tekstovi AS SELECT t.TekstID, k.Username, t.Naslov FROM tbl_Tekstovi t JOIN tbl_Korisnici k ON k.UserID = t.UserID;"

make_db rules "
CREATE TABLE g (grad VARCHAR(20) PRIMARY KEY COLLATE NOCASE, broj INTEGER NOT NULL ON CONFLICT ROLLBACK, r TEXT COLLATE RTRIM);
INSERT INTO g VALUES ('Milan', 1, 'a  '), ('Rim', 2, NULL);
CREATE TABLE zapis (v);
CREATE TRIGGER pazi BEFORE UPDATE ON G BEGIN INSERT INTO zapis VALUES (NEW.grad);
  SELECT RAISE(FAIL, 'no') WHERE NEW.broj < 0; SELECT RAISE(ROLLBACK, 'never') WHERE NEW.grad = 'x'; END;
CREATE TABLE odlozeno (id INTEGER PRIMARY KEY, ref TEXT REFERENCES g (grad) DEFERRABLE INITIALLY DEFERRED);
INSERT INTO odlozeno VALUES (1, 'Milan');"

make_db types "
CREATE TABLE v (k VARCHAR(5), n INTEGER, d DOUBLE, b BOOLEAN, dt DATETIME, da DATE, bl BLOB, x, PRIMARY KEY (k, n)) WITHOUT ROWID;
INSERT INTO v VALUES ('a', 1, 2.5, 1, '2001-02-03 04:05:06', '2001-02-03', x'00ff', NULL),
  ('b', -9223372036854775808, 1e308, 0, 'not a date', '0000-00-00', NULL, 'tekst'), ('c', 3, NULL, NULL, NULL, NULL, NULL, NULL);
CREATE TABLE \"a \"\"quoted\"\" name\" (\"id\" INTEGER PRIMARY KEY, \"a b\" TEXT);
INSERT INTO \"a \"\"quoted\"\" name\" VALUES (1, 'x');"

make_db wal "
CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(10));
INSERT INTO t VALUES (1, 'a'), (2, 'b');
PRAGMA journal_mode = WAL;"
rm -f "$files"/*-wal "$files"/*-shm
ls -l "$strings" "$files"
