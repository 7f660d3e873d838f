// Every function of SQLite that the program calls, defined here to call the
// library's own, which is loaded the first time any of them is called
// (SqliteLoader.h). Each is declared by sqlite3.h as well, so a definition
// that differs from the library's does not compile. A new call of another
// function of SQLite needs its line here.
#include <sqlite3.h>

#include <atomic>

#include "data/engine/sqlite/SqliteLoader.h"

namespace {

template <class Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(data::engine::sqlite::SqliteFunction(name));
}

}  // namespace

// A call after the first costs a load and a jump: the look-up stays out of
// line, where a guarded static in the call itself had the compiler keep
// every argument aside on each call, and SQLite is called for every value
// a send binds. A look-up that fails is tried again at the next call.
#define TRALMONA_SQLITE_CALL(Attributes, Result, name, parameters, arguments)   \
  static std::atomic<decltype(&::name)> real_##name{nullptr};                   \
  [[gnu::noinline, gnu::cold]] static decltype(&::name) Find_##name() {         \
    const auto real = Real<decltype(&::name)>(#name);                           \
    real_##name.store(real, std::memory_order_release);                         \
    return real;                                                                \
  }                                                                             \
  Attributes Result name parameters {                                           \
    auto real = real_##name.load(std::memory_order_acquire);                    \
    if (!real) [[unlikely]] real = Find_##name();                               \
    return real arguments;                                                      \
  }
#define TRALMONA_SQLITE_CALLS(Result, name, parameters, arguments) \
  TRALMONA_SQLITE_CALL(, Result, name, parameters, arguments)
// The calls made for every row sent or read lie together with the other
// functions marked hot.
#define TRALMONA_SQLITE_CALLS_PER_ROW(Result, name, parameters, arguments) \
  TRALMONA_SQLITE_CALL([[gnu::hot]], Result, name, parameters, arguments)

extern "C" {

TRALMONA_SQLITE_CALLS(int, sqlite3_backup_finish, (sqlite3_backup* a0), (a0))
TRALMONA_SQLITE_CALLS(sqlite3_backup*, sqlite3_backup_init, (sqlite3* a0, const char* a1, sqlite3* a2, const char* a3), (a0, a1, a2, a3))
TRALMONA_SQLITE_CALLS(int, sqlite3_backup_step, (sqlite3_backup* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_bind_double, (sqlite3_stmt* a0, int a1, double a2), (a0, a1, a2))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_bind_int64, (sqlite3_stmt* a0, int a1, sqlite3_int64 a2), (a0, a1, a2))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_bind_null, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_bind_text64, (sqlite3_stmt* a0, int a1, const char* a2, sqlite3_uint64 a3, void(*a4)(void*), unsigned char a5), (a0, a1, a2, a3, a4, a5))
TRALMONA_SQLITE_CALLS(int, sqlite3_busy_timeout, (sqlite3* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_changes, (sqlite3* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_clear_bindings, (sqlite3_stmt* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_close, (sqlite3* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_close_v2, (sqlite3* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_column_count, (sqlite3_stmt* a0), (a0))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_column_database_name, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_column_decltype, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS_PER_ROW(sqlite3_int64, sqlite3_column_int64, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_column_name, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_column_origin_name, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_column_table_name, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS_PER_ROW(sqlite3_value*, sqlite3_column_value, (sqlite3_stmt* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS(int, sqlite3_db_readonly, (sqlite3* a0, const char* a1), (a0, a1))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_errmsg, (sqlite3* a0), (a0))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_errstr, (int a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_exec, (sqlite3* a0, const char* a1, int (*a2)(void*,int,char**,char**), void* a3, char** a4), (a0, a1, a2, a3, a4))
TRALMONA_SQLITE_CALLS(int, sqlite3_extended_errcode, (sqlite3* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_extended_result_codes, (sqlite3* a0, int a1), (a0, a1))
TRALMONA_SQLITE_CALLS(int, sqlite3_finalize, (sqlite3_stmt* a0), (a0))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_get_autocommit, (sqlite3* a0), (a0))
TRALMONA_SQLITE_CALLS(sqlite3_int64, sqlite3_last_insert_rowid, (sqlite3* a0), (a0))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_libversion, (), ())
TRALMONA_SQLITE_CALLS(int, sqlite3_libversion_number, (), ())
TRALMONA_SQLITE_CALLS(int, sqlite3_open_v2, (const char* a0, sqlite3** a1, int a2, const char* a3), (a0, a1, a2, a3))
TRALMONA_SQLITE_CALLS(int, sqlite3_prepare_v2, (sqlite3* a0, const char* a1, int a2, sqlite3_stmt** a3, const char** a4), (a0, a1, a2, a3, a4))
TRALMONA_SQLITE_CALLS(void, sqlite3_progress_handler, (sqlite3* a0, int a1, int(*a2)(void*), void* a3), (a0, a1, a2, a3))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_reset, (sqlite3_stmt* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_set_authorizer, (sqlite3* a0, int (*a1)(void*,int,const char*,const char*,const char*,const char*), void* a2), (a0, a1, a2))
TRALMONA_SQLITE_CALLS(const char*, sqlite3_sql, (sqlite3_stmt* a0), (a0))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_step, (sqlite3_stmt* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_stmt_readonly, (sqlite3_stmt* a0), (a0))
TRALMONA_SQLITE_CALLS(int, sqlite3_stricmp, (const char* a0, const char* a1), (a0, a1))
TRALMONA_SQLITE_CALLS(int, sqlite3_table_column_metadata, (sqlite3* a0, const char* a1, const char* a2, const char* a3, char const** a4, char const** a5, int* a6, int* a7, int* a8), (a0, a1, a2, a3, a4, a5, a6, a7, a8))
TRALMONA_SQLITE_CALLS_PER_ROW(const void*, sqlite3_value_blob, (sqlite3_value* a0), (a0))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_value_bytes, (sqlite3_value* a0), (a0))
TRALMONA_SQLITE_CALLS_PER_ROW(double, sqlite3_value_double, (sqlite3_value* a0), (a0))
TRALMONA_SQLITE_CALLS_PER_ROW(sqlite3_int64, sqlite3_value_int64, (sqlite3_value* a0), (a0))
TRALMONA_SQLITE_CALLS_PER_ROW(const unsigned char*, sqlite3_value_text, (sqlite3_value* a0), (a0))
TRALMONA_SQLITE_CALLS_PER_ROW(int, sqlite3_value_type, (sqlite3_value* a0), (a0))

}  // extern "C"
