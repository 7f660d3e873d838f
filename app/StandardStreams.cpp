/*
 * Wraps C's stdout and stderr as C++ output streams. StdioBuffer keeps no characters of its own:
 * single ones arrive in overflow, runs in xsputn, and both go to the C stream at once.
 */
#include "app/StandardStreams.h"

#include <cstdio>
#include <streambuf>

namespace app {

namespace {

// Hands every character straight to a C stream, which buffers as it always does.
class StdioBuffer final : public std::streambuf {
 public:
  explicit StdioBuffer(std::FILE* file) : file_(file) {}

 protected:
  int_type overflow(int_type c) override {
    // An eof argument carries no character to write, so success is reported with any value other
    // than eof.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    return std::fputc(traits_type::to_char_type(c), file_) == EOF ? traits_type::eof() : c;
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    return static_cast<std::streamsize>(std::fwrite(text, 1, static_cast<std::size_t>(count), file_));
  }
  // Reached through std::flush; a failed fflush becomes the stream's error state.
  int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

 private:
  std::FILE* file_;
};

}  // namespace

std::ostream& StandardOutput() {
  static StdioBuffer buffer(stdout);
  // Declared after the buffer, so it is destroyed before the buffer it points to.
  static std::ostream stream(&buffer);
  return stream;
}

std::ostream& StandardError() {
  static StdioBuffer buffer(stderr);
  static std::ostream stream(&buffer);
  return stream;
}

}  // namespace app
