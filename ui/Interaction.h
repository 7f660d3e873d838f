#pragma once

#include <QString>

namespace ui {

class Form;

// Message-box styles the program uses; a button set and an icon add up.
enum MsgBoxStyle { vbOKOnly = 0, vbYesNo = 4, vbCritical = 16, vbQuestion = 32 };
enum MsgBoxResult { vbOK = 1, vbYes = 6, vbNo = 7 };

// Everything that waits for the person at the keyboard goes through this one
// seam: message boxes, the beep and modal windows. Tests install their own
// implementation to see every box and beep and to answer without a person.
class Interaction {
 public:
  virtual ~Interaction() = default;
  virtual int ShowMessage(const QString& text, int style, const QString& caption) = 0;
  virtual void Beep() = 0;
  // Returns once the form is hidden or unloaded.
  virtual void RunModal(Form& form) = 0;

  static Interaction& Current();
  // nullptr puts the desktop's own back.
  static void Install(Interaction* interaction);
};

// A modal message box; an empty title gives the program's title.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());
void Beep();

}  // namespace ui
