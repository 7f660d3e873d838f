#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the program was asked to do on its command line. Every option is read
// before the application object exists, so none of them needs a display.
struct CommandLine {
  enum class Action { Run, Help, Version, ResetData, Mistake };
  Action action = Action::Run;
  std::string mistake;  // what was wrong, for Action::Mistake
  std::string traceFile;  // --trace-file: started by Main (see TraceFileOption.h)
  std::optional<std::string> connect;  // --connect: a database on a server (see ServerOptions.h)
  bool createSample = false;           // --create-sample: the sample made on that server
  std::optional<std::string> learners;  // --learners: the group role that may change its rows
  bool resetSample = false;            // --reset-sample: its rows put back on that server
};

// One option: its name, the name of its value ("" for a switch), the line
// of help and what it does to the command line. A new option is a member of
// CommandLine for what it says and one more row of Options().
struct Option {
  const char* name;
  const char* valueName;
  const char* description;
  std::function<void(CommandLine& line, const std::string& value)> apply;
};

const std::vector<Option>& Options();

// Reads the arguments after the program's name. An option with a value takes
// it as the next argument or after '=' ("--name=value"). An unknown option,
// a missing value or a stray argument makes the whole line a mistake;
// otherwise --help wins over --version, which wins over the other actions.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                             const std::vector<Option>& options = Options());

// The usage text, ending in a line break.
std::string Usage(const std::vector<Option>& options = Options());

// "Tralmona 0.0.1"
std::string VersionLine();

}  // namespace app
