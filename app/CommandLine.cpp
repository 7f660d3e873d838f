/*
 * Turns the arguments into a CommandLine by way of a table of options. ParseCommandLine looks each
 * name up in the table it is given and lets the row's own function write into the result; Usage
 * builds the help from the same table, so a new row is both read and documented. The rows of
 * Options() only fill in the struct, and acting on it is left to the caller.
 */
#include "app/CommandLine.h"

#include <algorithm>

#include "data/engine/PasswordMask.h"
#include "platform/AppInfo.h"

namespace app {

namespace {

using Action = CommandLine::Action;

// Help and version answer at once whatever else was asked; of the other
// actions the last one named counts.
int Rank(Action action) {
  switch (action) {
    case Action::Help: return 2;
    case Action::Version: return 1;
    default: return 0;
  }
}

void Ask(CommandLine& line, Action action) {
  // With > in place of >=, ResetData, which ranks 0 like the initial Run, would never be taken. A
  // --version after --help compares 1 with 2 and changes nothing.
  if (Rank(action) >= Rank(line.action)) line.action = action;
}

// The pointer leads into `options`, so it holds only as long as that vector lives unchanged.
const Option* FindOption(const std::vector<Option>& options, const std::string& name) {
  const auto found = std::find_if(options.begin(), options.end(), [&](const Option& o) { return name == o.name; });
  return found == options.end() ? nullptr : &*found;
}

// Starts from a fresh CommandLine, so nothing read before the mistake survives in the result.
CommandLine Mistake(std::string what) {
  CommandLine line;
  line.action = Action::Mistake;
  line.mistake = std::move(what);
  return line;
}

}  // namespace

const std::vector<Option>& Options() {
  // Only the rows that call Ask change the action; --connect, --create-sample and the like set
  // their own member and leave it at Run.
  static const std::vector<Option> options = {
      {"--help", "", "show this help and end", [](CommandLine& l, const std::string&) { Ask(l, Action::Help); }},
      {"--version", "", "show the program's version and end",
       [](CommandLine& l, const std::string&) { Ask(l, Action::Version); }},
      {"--reset-data", "", "put your database back as it was shipped and end",
       [](CommandLine& l, const std::string&) { Ask(l, Action::ResetData); }},
      {"--trace-file", "PATH", "append every statement the program sends to PATH, one JSON object a line",
       [](CommandLine& l, const std::string& path) { l.traceFile = path; }},
      {"--connect", "STRING", "work on the database on a server that the connection string names",
       [](CommandLine& l, const std::string& connection) { l.connect = connection; }},
      {"--create-sample", "", "with --connect: create the sample tables, queries and rows there and end",
       [](CommandLine& l, const std::string&) { l.createSample = true; }},
      {"--learners", "ROLE", "with --create-sample: let the group role ROLE read and change the sample's rows",
       [](CommandLine& l, const std::string& role) { l.learners = role; }},
      {"--reset-sample", "", "with --connect: put the sample's rows there back as shipped and end",
       [](CommandLine& l, const std::string&) { l.resetSample = true; }},
  };
  return options;
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<Option>& options) {
  CommandLine line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.rfind("--", 0) != 0) return Mistake("unexpected argument '" + data::engine::WithoutPasswords(argument) + "'");
    const std::size_t equals = argument.find('=');
    // Splits at the first '=' only: "--connect=host=a" gives the name "--connect" and the value
    // "host=a". Without a '=', `equals` is npos and the whole argument is the name.
    const std::string name = argument.substr(0, equals);
    const Option* option = FindOption(options, name);
    if (!option) return Mistake("unknown option '" + name + "'");
    const bool takesValue = *option->valueName != '\0';
    std::string value;
    if (equals != std::string::npos) {
      if (!takesValue) return Mistake("option '" + name + "' takes no value");
      value = argument.substr(equals + 1);
    } else if (takesValue) {
      if (i + 1 == arguments.size()) return Mistake("option '" + name + "' needs a value");
      // The step forward keeps the loop from reading the value as an option. The value is taken as
      // it stands, even when it begins with "--".
      value = arguments[++i];
    }
    option->apply(line, value);
  }
  return line;
}

std::string Usage(const std::vector<Option>& options) {
  std::string text = "Usage: tralmona [OPTION]...\n"
                     "Start Tralmona, the ADO recordset teaching program.\n\nOptions:\n";
  for (const Option& option : options) {
    std::string left = std::string("  ") + option.name;
    if (*option.valueName) left += std::string(" ") + option.valueName;
    // Descriptions start at column 24, or two spaces after a left part longer than 22 characters:
    // "  --trace-file PATH" has 19 and is padded to 24.
    left.resize(std::max<std::size_t>(left.size() + 2, 24), ' ');
    text += left + option.description + "\n";
  }
  return text;
}

std::string VersionLine() {
  const platform::Version v = platform::AppVersion();
  return platform::AppTitle() + " " + std::to_string(v.major) + "." + std::to_string(v.minor) + "." +
         std::to_string(v.revision);
}

}  // namespace app
