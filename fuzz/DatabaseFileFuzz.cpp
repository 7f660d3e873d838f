// Fuzz target: a database file of any content. It is opened, every table
// and view it names is read through both cursors (forward-only and client),
// and a row of each changeable one is edited, added and deleted and sent.
// The layer may refuse any of it with a run-time error; anything else that
// escapes (another exception, a crash, a sanitizer report) is a finding.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/connection/Statement.h"
#include "data/values/TextForm.h"

namespace {

namespace fs = std::filesystem;

// Bounds each loop over rows, since a view can yield far more rows than the size of the file
// suggests.
constexpr long kMostRowsRead = 2000;
constexpr std::size_t kMostTables = 16;

// One folder per process, removed when it ends.
const fs::path& DatabaseFile() {
  // Made on the first call and kept, so each input of the process is written to the same path.
  static const fs::path file = [] {
    std::string pattern = (fs::temp_directory_path() / "tralmona-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    // The exit handler is a plain function and can capture nothing, so the folder's name is
    // static. It is constructed before the handler is registered, and so is destroyed only after
    // the handler has run.
    static const std::string folder = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    });
    return fs::path(pattern) / "db1.mdb";
  }();
  return file;
}

void PutFile(const std::uint8_t* bytes, std::size_t size) {
  const fs::path& file = DatabaseFile();
  // Side files left by the previous input must go as well, or SQLite could apply their contents to
  // the new database.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::error_code ignored;
    fs::remove(file.string() + suffix, ignored);
  }
  // The stream is a temporary, so the file is flushed and closed before the connection opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

template <class F>
void Try(F&& step) {
  // A throw skips the rest of its step only. Other exception types are not caught here, so they
  // still end the run as findings.
  try {
    step();
  } catch (const data::RuntimeError&) {
  }
}

void ReadCurrentRow(const data::Recordset& rs) {
  const data::Fields fields = rs.Fields();
  for (long c = 0; c < fields.Count(); ++c) {
    const data::Field f = fields.Item(c);
    (void)f.Name(), (void)f.Type(), (void)f.DefinedSize();
    (void)data::ToText(f.GetValue());
  }
}

void ReadForward(data::Recordset& rs) {
  for (long n = 0; !rs.Eof() && n < kMostRowsRead; ++n) {
    ReadCurrentRow(rs);
    rs.MoveNext();
  }
}

void ReadStreaming(const std::shared_ptr<data::Connection>& connection, const std::string& query) {
  data::Recordset rs;
  Try([&] {
    rs.Open(query, connection);
    ReadForward(rs);
  });
  // Has a step of its own so that Requery is also tried on a recordset whose opening or reading
  // has just failed.
  Try([&] { rs.Requery(); });
  Try([&] { ReadForward(rs); });
}

void Edit(data::Recordset& rs) {
  const long columns = rs.Fields().Count();
  Try([&] {
    rs.MoveFirst();
    for (long c = 0; c < columns; ++c) {
      const data::Value now = rs.Fields(c).GetValue();
      // Each column has its own Try, so one refused value does not keep the others from being
      // edited. The added "1" makes the text differ from the old one: "12" becomes "121", and a
      // Null becomes "1".
      Try([&] { rs.Fields(c).SetValue(data::Value::Text(data::ToText(now) + "1")); });
    }
    rs.MoveNext();
  });
  // No save follows, so after a successful AddNew the MoveLast of the next step meets a row that
  // is still being added.
  Try([&] {
    rs.AddNew();
    for (long c = 0; c < columns; ++c) Try([&] { rs.Fields(c).SetValue(data::Value::Text("7")); });
  });
  Try([&] {
    rs.MoveLast();
    rs.MovePrevious();
    // With a single row MovePrevious lands before the first one, where there is no row to delete.
    if (!rs.Bof()) rs.Delete();
  });
  Try([&] { rs.UpdateBatch(); });
  Try([&] { rs.Requery(); });
}

void ReadClient(const std::shared_ptr<data::Connection>& connection, const std::string& query) {
  data::Recordset rs;
  Try([&] {
    rs.SetCursorLocation(data::adUseClient);
    rs.Open(query, connection, data::adOpenDynamic, data::adLockBatchOptimistic);
  });
  // Edit counts the columns outside any Try, where a run-time error would escape, so only an open
  // recordset goes further.
  if (rs.State() != data::adStateOpen) return;
  Try([&] { ReadForward(rs); });
  Try([&] {
    const long count = rs.RecordCount();
    for (long row = 0; row < count && row < kMostRowsRead; ++row)
      for (long c = 0; c < rs.Fields().Count(); ++c) (void)rs.CellValue(row, c);
    rs.MoveLast();
    // The bookmark is taken before moving off the row and then used to come back, so the row read
    // after it was reached by bookmark.
    const data::Bookmark mark = rs.GetBookmark();
    rs.Move(-1, data::adBookmarkCurrent);
    rs.SetBookmark(mark);
    ReadCurrentRow(rs);
  });
  Edit(rs);
}

std::vector<std::string> TablesAndViews(const std::shared_ptr<data::Connection>& connection) {
  std::vector<std::string> names;
  // The names are gathered first and this recordset ends before a table is opened. When reading
  // the schema fails midway, the names found so far are still used.
  Try([&] {
    data::Recordset rs;
    rs.SetCursorLocation(data::adUseClient);
    rs.Open("SELECT name FROM sqlite_schema WHERE type IN ('table', 'view') ORDER BY name", connection,
            data::adOpenDynamic, data::adLockReadOnly);
    for (; !rs.Eof() && names.size() < kMostTables; rs.MoveNext()) {
      const data::Value name = rs.Fields(0L).GetValue();
      // A damaged schema can hold a name that is no text, and AsText would throw on it.
      if (name.kind() == data::Value::Kind::Text) names.push_back(name.AsText());
    }
  });
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  PutFile(bytes, size);
  auto connection = std::make_shared<data::Connection>();
  // A locked database then fails at once instead of holding up the run.
  connection->SetBusyTimeout(0);
  try {
    connection->Open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + DatabaseFile().string() +
                     ";Persist Security Info=False");
  } catch (const data::RuntimeError&) {
    // A file the layer refuses to open is an expected outcome, not a finding.
    return 0;
  }
  for (const std::string& name : TablesAndViews(connection)) {
    // The name comes from the input and may hold blanks, quotes or keywords, so it is quoted
    // before it enters the SQL.
    const std::string query = "SELECT * FROM " + data::QuoteIdentifier(name);
    // The streaming pass comes first because the client pass edits the table and sends the
    // changes.
    ReadStreaming(connection, query);
    ReadClient(connection, query);
  }
  Try([&] { connection->Close(); });
  return 0;
}
