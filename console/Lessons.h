#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace console {

// A short lesson of "Primeri": what it shows, and its steps, each one line
// (or a few) for the input line, run one after another.
struct Lesson {
  QString title;
  QString introduction;
  QStringList steps;
};
const std::vector<Lesson>& Lessons();

}  // namespace console
