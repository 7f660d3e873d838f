/*
 * Drives one chapter window, the other user's panel and the conflicts panel over a single sample
 * database. The constructor shows the chapter and makes both panels follow it; after that the
 * learner's methods press the chapter's buttons and the other user's press the panel's. The
 * chapter forms are reached through shared instances, so the destructor has to unload what the
 * constructor showed.
 */
#include "tests/otheruser/LessonFixture.h"

namespace otherusertest {

namespace {

using chapters::frmChapter35;
using chapters::frmChapter36;

chapters::RecordViewControls& View(Chapter chapter) {
  return chapter == Chapter::C35 ? frmChapter35::Instance().Ctl().view : frmChapter36::Instance().Ctl().view;
}

}  // namespace

std::string NameOf(Chapter chapter) { return chapter == Chapter::C35 ? "Chapter35" : "Chapter36"; }

Lesson::Lesson(Chapter chapter, enginetest::Engine engine) : chapter_(chapter), db_(enginetest::SampleOn(engine)) {
  // The chapters get no database from here except through this global, so it is set before either
  // is shown.
  common::g_sConnString = db_->ConnectionString();
  if (chapter == Chapter::C35) {
    frmChapter35::Instance().SetCaption("3.5. Izmena podataka (UPDATE, DELETE, INSERT)");
    frmChapter35::Instance().Show();
  } else {
    frmChapter36::Instance().SetCaption("3.6. Slanje podataka nazad u bazu");
    frmChapter36::Instance().Show();
  }
  other_ = std::make_unique<otheruser::OtherUserPanel>();
  conflicts_ = std::make_unique<conflicts::ConflictsPanel>();
  if (chapter == Chapter::C35) {
    other_->Follow(&frmChapter35::Instance());
    conflicts_->Follow(&frmChapter35::Instance());
  } else {
    other_->Follow(&frmChapter36::Instance());
    conflicts_->Follow(&frmChapter36::Instance());
  }
  tabs_ = std::make_unique<QTabWidget>();
  tabs_->addTab(new QWidget, "Stanje");
  tabs_->addTab(other_.get(), otheruser::OtherUserPanel::kTitle);
  tabs_->setCurrentWidget(other_.get());
  tabs_->show();
}

// The tab widget is the Qt parent of a panel that other_ also owns: were tabs_ destroyed first,
// the panel would be deleted twice.
Lesson::~Lesson() {
  other_.reset();  // it leaves its tab as it goes
  tabs_.reset();
  conflicts_.reset();
  CloseChapter();
  frmChapter35::DiscardInstance();
}

QWidget* Lesson::ChapterWindow() const {
  return chapter_ == Chapter::C35 ? frmChapter35::Instance().Window() : frmChapter36::Instance().Window();
}

void Lesson::LearnerTypes(int box, const QString& text) {
  // Edit is pressed only while browsing, so filling a second box continues the same edit.
  if (chapter_ == Chapter::C35 && frmChapter35::Instance().CurrentEditMode() == frmChapter35::kBrowsing)
    frmChapter35::Instance().Ctl().cmdAction(frmChapter35::kEdit).click();
  View(chapter_).txtField(box).setText(text);
}

void Lesson::LearnerSaves() {
  if (chapter_ == Chapter::C35) frmChapter35::Instance().Ctl().cmdAction(frmChapter35::kSave).click();
  else frmChapter36::Instance().Ctl().cmdUpdate->click();
}

QString Lesson::LearnerBox(int box) const { return View(chapter_).txtField(box).Text(); }

void Lesson::CloseChapter() {
  // The loaded check lets a test close the chapter early and the destructor call this again.
  if (chapter_ == Chapter::C35 && frmChapter35::Instance().IsLoaded()) frmChapter35::Instance().Unload();
  if (chapter_ == Chapter::C36 && frmChapter36::Instance().IsLoaded()) frmChapter36::Instance().Unload();
}

void Lesson::OtherUserSaves(const QString& column, const QString& text) {
  QLineEdit* box = other_->BoxFor(column);
  // A failed assertion leaves only this method; the calling test runs on, marked as failed.
  ASSERT_NE(box, nullptr) << column.toStdString();
  box->setText(text);
  other_->SaveButton()->click();
}

// Quotes keep the column's case on the server, which folds unquoted names to lower case.
std::string Lesson::Column(const std::string& column, int userId) const {
  return db_->Scalar("SELECT \"" + column + "\" FROM tbl_Korisnici WHERE \"UserID\" = " + std::to_string(userId));
}

}  // namespace otherusertest
