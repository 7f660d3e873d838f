/*
 * Builds a modal dialog, runs it and returns what was typed. UsePasswordDialog registers that
 * function with the data layer, so the question comes up in the middle of opening a connection,
 * which waits for the answer.
 */
#include "app/PasswordDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace app {

std::optional<std::string> AskPassword(const data::engine::PasswordQuestion& question) {
  QDialog dialog;
  dialog.setWindowTitle("Lozinka");
  auto* layout = new QVBoxLayout(&dialog);
  // One arg() call with all three texts fills the places in a single pass, so a "%2" inside a
  // server's name is not taken for a place to fill.
  const QString text = QString("Server baze podataka na %1 traži lozinku korisnika \"%2\" za bazu \"%3\". Lozinka:")
                           .arg(QString::fromStdString(question.server), QString::fromStdString(question.user),
                                QString::fromStdString(question.database));
  auto* label = new QLabel(text, &dialog);
  label->setWordWrap(true);
  auto* box = new QLineEdit(&dialog);
  box->setEchoMode(QLineEdit::Password);
  box->setAccessibleName(text);
  label->setBuddy(box);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  for (const auto& [which, caption] : {std::pair{QDialogButtonBox::Ok, "U redu"}, std::pair{QDialogButtonBox::Cancel, "Otkaži"}}) {
    buttons->button(which)->setText(caption);
    buttons->button(which)->setAccessibleName(caption);
  }
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(label);
  layout->addWidget(box);
  layout->addWidget(buttons);
  dialog.setMinimumWidth(420);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Copied out before the box is cleared. An empty entry confirmed with OK returns an empty
  // string, which differs from the nullopt of a cancelled dialog.
  std::string password = box->text().toStdString();
  box->clear();
  return password;
}

void UsePasswordDialog() { data::engine::SetPasswordPrompt(AskPassword); }

}  // namespace app
