#pragma once

#include <QWidget>

#include "ui/ControlArray.h"
#include "ui/Frame.h"
#include "ui/OptionButton.h"
#include "ui/Twips.h"

namespace chapters {

// The two chapters with a free choice of table offer the same four names.
inline constexpr const char* kTableNames[] = {"tbl_Korisnici", "tbl_Tekstovi", "qry_Korisnici", "qry_Tekstovi"};

// The frame "Tabela/Query" at (120, 120) with one option button per name,
// 360 twips apart; the two windows differ only in the widths.
inline ui::Frame* MakeTableChoice(QWidget* client, int frameWidth, int optionWidth,
                                  ui::ControlArray<ui::OptionButton>& optTable) {
  auto* frame = ui::Place(new ui::Frame(client), 120, 120, frameWidth, 1815);
  frame->SetCaption("Tabela/Query");
  for (int i = 0; i < 4; ++i) {
    auto* option = optTable.Add(i, ui::Place(new ui::OptionButton(frame), 120, 240 + 360 * i, optionWidth, 375));
    option->SetCaption(kTableNames[i]);
  }
  return frame;
}

}  // namespace chapters
