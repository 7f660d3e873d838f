#pragma once

#include <QLocale>

#include "data/values/TextForm.h"

namespace app {

// The text form of values in the given locale: its date order and
// separators, always with a four-digit year, and its decimal separator.
data::TextForm TextFormFor(const QLocale& locale);

// Makes the desktop's locale the form in which values are shown and read.
void UseDesktopTextForm();

}  // namespace app
