/*
 * Holds the ready-made lessons as plain data: a title, an introduction and the script lines to
 * run. The steps of a lesson share the variable rs, made by its first step, so they work only in
 * their order and in one running script. The lessons are about changes that wait in a client-side
 * recordset: sending them, meeting a conflict, and dropping them unsent.
 */
#include "console/Lessons.h"

namespace console {

// Each lesson opens its own recordset. SQL of the lessons quotes column
// names, so that it runs on the file and on a server alike; the other user
// of the conflict is cn.Execute, which writes at once.
const std::vector<Lesson>& Lessons() {
  // Built at the first call and kept until the program ends, so the reference stays good.
  // Neighbouring literals with no comma between them join into one step: the last step of the
  // first lesson and the UPDATE of the second are each split over two source lines, and a comma
  // there would cut the command in half. In the backquoted commands, ${...} puts the current row's
  // UserID into the SQL.
  static const std::vector<Lesson> lessons = {
      {"Odvojen recordset, poslat nazad",
       "Recordset bez konekcije čuva redove i izmene; UpdateBatch ih šalje kad se konekcija vrati.",
       {
           "rs = new Recordset(); rs.CursorLocation = adUseClient",
           "rs.Open(\"SELECT * FROM tbl_Korisnici\", cn, adOpenStatic, adLockBatchOptimistic)",
           "rs.ActiveConnection = null",
           "rs.Fields(\"Telefon\").Value = \"011/123-456\"",
           "rs.Filter = adFilterPendingRecords; rs.RecordCount",
           "rs.Filter = adFilterNone; rs.ActiveConnection = cn; rs.UpdateBatch()",
           "cn.Execute(`SELECT \"Telefon\" FROM tbl_Korisnici WHERE \"UserID\" = ${rs.Fields(\"UserID\").Value}`)"
           ".Fields(0).Value",
       }},
      {"Sukob u dva koraka",
       "Drugi korisnik (ovde cn.Execute) menja red posle čitanja; slanje tada nailazi na sukob.",
       {
           "rs = new Recordset(); rs.CursorLocation = adUseClient",
           "rs.Open(\"SELECT * FROM tbl_Korisnici\", cn, adOpenStatic, adLockBatchOptimistic)",
           "rs.Fields(\"Ime\").Value = \"Moje ime\"",
           "cn.Execute(`UPDATE tbl_Korisnici SET \"Ime\" = 'Njihovo ime' WHERE \"UserID\" = "
           "${rs.Fields(\"UserID\").Value}`)",
           "try { rs.UpdateBatch() } catch (e) { print(e.number, e.description) }",
           "rs.Filter = adFilterConflictingRecords; rs.RecordCount",
           "rs.Resync(adAffectGroup, adResyncUnderlyingValues); rs.Fields(\"Ime\").UnderlyingValue",
           "rs.Fields(\"Ime\").OriginalValue",
           "rs.Resync(adAffectAll, adResyncAllValues); rs.Fields(\"Ime\").Value",
       }},
      {"Redovi koji čekaju, kroz Filter",
       "Izmenjeni, novi i obrisani redovi čekaju slanje; Filter ih pokazuje, a CancelUpdate odustaje.",
       {
           "rs = new Recordset(); rs.CursorLocation = adUseClient",
           "rs.Open(\"SELECT * FROM tbl_Korisnici\", cn, adOpenStatic, adLockBatchOptimistic); rs.RecordCount",
           "rs.Fields(\"Telefon\").Value = \"021/555-000\"; rs.Status",
           "rs.MoveNext(); rs.Delete(); rs.Status",
           "rs.Filter = adFilterPendingRecords; rs.RecordCount",
           "rs.MoveFirst(); rs.Fields(\"Telefon\").OriginalValue",
           "rs.Close(); r = cn.Execute(\"SELECT count(*) FROM tbl_Korisnici\"); r.Fields(0).Value",
       }},
  };
  return lessons;
}

}  // namespace console
