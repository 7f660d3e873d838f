// The sanitizers' options built into the sanitized tests, so that running
// the program by hand reports the same way as under ctest.
extern "C" {

const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }

const char* __ubsan_default_options() { return "print_stacktrace=1"; }

}
