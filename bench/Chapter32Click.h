#pragma once

#include <QCoreApplication>
#include <string>

#include "chapters/frmChapter32.h"
#include "common/DataSource.h"

namespace bench {

// One press of chapter 3.2's button on the database the connection string
// names, until the window has painted what it read.
inline void ClickChapter32(const std::string& connectionString) {
  auto& form = chapters::frmChapter32::Instance();
  common::g_sConnString = connectionString;
  form.Ctl().cmdAction->click();
  QCoreApplication::processEvents();  // the scroll bars follow the text
  form.Window()->repaint();
}

}  // namespace bench
