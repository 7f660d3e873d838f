-- The sample database that the chapters read and change: users and their
-- texts, and two saved queries. Every name, date, phone number and password
-- here is made up.

PRAGMA foreign_keys = ON;

BEGIN;

CREATE TABLE tbl_Korisnici (
  UserID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Username      VARCHAR(50) NOT NULL CHECK (Username <> ''),
  Password      VARCHAR(50),
  Ime           VARCHAR(50),
  Prezime       VARCHAR(50),
  DatumRodjenja DATE,
  Telefon       VARCHAR(30)
);

CREATE TABLE tbl_Tekstovi (
  TekstID INTEGER PRIMARY KEY AUTOINCREMENT,
  -- A learner who deletes a user in chapter 3.5 deletes that user's texts too.
  UserID  INTEGER NOT NULL REFERENCES tbl_Korisnici (UserID) ON DELETE CASCADE,
  Naslov  VARCHAR(100) NOT NULL,
  Tekst   VARCHAR(2000),
  Datum   DATE
);

INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon) VALUES
  ('mmarkovic',  'demo01', 'Milan',    'Marković',   '1984-02-17', '064 111 2233'),
  ('jpetrovic',  'demo02', 'Jelena',   'Petrović',   '1990-07-05', '063 222 3344'),
  ('dnikolic',   'demo03', 'Dragan',   'Nikolić',    '1978-11-23', '011 345 6789'),
  ('aduric',     'demo04', 'Ana',      'Đurić',      '1995-01-30', '065 444 5566'),
  ('nsavic',     'demo05', 'Nikola',   'Savić',      '1988-09-12', '062 555 6677'),
  ('mdjordjevic','demo06', 'Marija',   'Đorđević',   '1992-04-08', '064 666 7788'),
  ('sjankovic',  'demo07', 'Stefan',   'Janković',   '1983-12-01', NULL),
  ('izivkovic',  'demo08', 'Ivana',    'Živković',   '1997-06-19', '061 777 8899'),
  ('bcosic',     'demo09', 'Bojan',    'Ćosić',      '1975-10-27', '011 888 9900'),
  ('tsimic',     'demo10', 'Tamara',   'Šimić',      '1993-03-03', '063 999 0011'),
  ('vcupic',     'demo11', 'Vuk',      'Čupić',      '1986-08-15', '064 101 2020'),
  ('mscepanovic','demo12', 'Milica',   'Šćepanović', '1999-12-24', '066 303 4040');

INSERT INTO tbl_Tekstovi (UserID, Naslov, Tekst, Datum) VALUES
  (1, 'Prvi tekst',        'Dobrodošli u primer baze podataka.',        '2003-01-15'),
  (2, 'Beleške o ADO',     'Recordset čuva redove na klijentu.',        '2003-02-02'),
  (2, 'Konekcija',         'Konekcija se otvara pa zatvara.',           '2003-02-10'),
  (4, 'Đački dnevnik',     'Šta smo naučili: čitanje, izmena, brisanje.','2003-03-21'),
  (6, 'Žuta sveska',       'Ćirilica i latinica: č, ć, š, ž, đ.',       '2003-04-05');

CREATE VIEW qry_Korisnici AS
  SELECT UserID, Username, Ime, Prezime, DatumRodjenja, Telefon
  FROM tbl_Korisnici
  ORDER BY Prezime, Ime;

CREATE VIEW qry_Tekstovi AS
  SELECT t.TekstID, k.Username, k.Ime, k.Prezime, t.Naslov, t.Tekst, t.Datum
  FROM tbl_Tekstovi AS t
  JOIN tbl_Korisnici AS k ON k.UserID = t.UserID
  ORDER BY t.Datum;

COMMIT;
