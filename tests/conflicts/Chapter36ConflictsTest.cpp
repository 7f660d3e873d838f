// Chapter 3.6 with the conflicts panel beside it: two rows edited while
// detached, another writer changes one of them, the send saves the other;
// the panel shows the three values and settles the conflict either way.
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <cstdlib>

#include "tests/chapter36/Chapter36Fixture.h"
#include "tests/conflicts/PanelChecks.h"

namespace chapter36test {
namespace {

class Chapter36Conflicts : public Chapter36 {
 protected:
  void TearDown() override {
    panel.reset();
    Chapter36::TearDown();
  }
  // Ime of the first row and Prezime of the second edited, another writer
  // changes the first row's Ime, and the learner sends from the first row.
  void SendIntoAnotherWritersChange() {
    CreateUsersFile(file, ThreeUsers());
    OpenWindow();
    panel = std::make_unique<conflicts::ConflictsPanel>();
    panel->Follow(&form());
    panel->show();
    Type(3, "Anja");
    Press(Next);
    Type(4, "Bojovic");
    Press(First);
    RawConnection(file).Exec("UPDATE tbl_Korisnici SET Ime = 'Anka' WHERE UserID = 1");
    EXPECT_EQ(panel->RowsShown(), 0);
    Send();
    const auto boxes = recorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), 2u) << "the error box and the provider's errors, as before";
    ExpectErrorBox(boxes[0]);
    EXPECT_EQ(ReadUsers(file)[1].Prezime, "Bojovic") << "the other row was saved";
    EXPECT_EQ(ReadUsers(file)[0].Ime, "Anka");
  }
  std::unique_ptr<conflicts::ConflictsPanel> panel;
};

TEST_F(Chapter36Conflicts, TheListShowsTheThreeValuesOfTheChangedField) {
  SendIntoAnotherWritersChange();
  ASSERT_EQ(panel->RowsShown(), 1);
  EXPECT_EQ(conflictstest::TableLines(*panel, 0), QStringList{"Ime | Anja* | Ana | Anka*"});
  conflictstest::ExpectNamedForScreenReader(*panel, 0);
  EXPECT_NE(panel->KeepMineButton(0), nullptr);
  EXPECT_EQ(Box(3).Text(), "Anja") << "the window shows what it showed";
}

// Each choice through its button, then the window's own send.
TEST_F(Chapter36Conflicts, EachChoiceThenTheNextSend) {
  const struct {
    const char* name;
    bool keepMine;
    const char* boxAfterChoice;  // Ime's box
    const char* storedAfterSend;
  } cases[] = {
      {"keep mine", true, "Anja", "Anja"},
      {"take theirs", false, "Anka", "Anka"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    SendIntoAnotherWritersChange();
    ASSERT_EQ(panel->RowsShown(), 1);
    (k.keepMine ? panel->KeepMineButton(0) : panel->TakeTheirsButton(0))->click();
    EXPECT_FALSE(recorder().HasUntakenBoxes());
    EXPECT_EQ(panel->RowsShown(), 0) << "settled";
    EXPECT_EQ(Box(3).Text(), k.boxAfterChoice);
    EXPECT_EQ(Status(), "Record: 1/3");
    const auto before = ReadUsers(file);
    Send();
    EXPECT_FALSE(recorder().HasUntakenBoxes());
    auto expected = before;
    expected[0].Ime = k.storedAfterSend;
    EXPECT_EQ(ReadUsers(file), expected) << "nothing else of the row changes";
    EXPECT_EQ(panel->RowsShown(), 0);
    CloseWindow();
    panel.reset();
    std::filesystem::remove(file);
  }
}

TEST_F(Chapter36Conflicts, ARowTheOtherWriterDeletedCanOnlyBeTakenAndLeaves) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  panel = std::make_unique<conflicts::ConflictsPanel>();
  panel->Follow(&form());
  Type(3, "Anja");
  RawConnection(file).Exec("DELETE FROM tbl_Korisnici WHERE UserID = 1");
  Send();
  EXPECT_EQ(recorder().TakeBoxes().size(), 2u);
  ASSERT_EQ(panel->RowsShown(), 1);
  EXPECT_EQ(panel->KeepMineButton(0), nullptr);
  EXPECT_EQ(conflictstest::TableLines(*panel, 0), QStringList{"Ime | Anja* | Ana | (obrisan)*"});
  conflictstest::ExpectNamedForScreenReader(*panel, 0);
  panel->TakeTheirsButton(0)->click();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(panel->RowsShown(), 0);
  EXPECT_EQ(Shown(), BoxTexts(ThreeUsers()[1], 2, Box(5).Text())) << "the next row took its place";
  EXPECT_EQ(Status(), "Record: 1/2");
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(ReadUserIds(file), (std::vector<long long>{2, 3}));
}

// Without being told, the panel follows the chapter window that comes to the
// front, and stays with it while another window (its own) takes the focus.
TEST_F(Chapter36Conflicts, ThePanelFollowsTheChapterWindowInFront) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  panel = std::make_unique<conflicts::ConflictsPanel>();
  panel->show();
  QWidget* chapter = form().Window();
  chapter->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QGuiApplication::focusWindow(), chapter->windowHandle());
  panel->activateWindow();
  QCoreApplication::processEvents();
  Type(3, "Anja");
  RawConnection(file).Exec("UPDATE tbl_Korisnici SET Ime = 'Anka' WHERE UserID = 1");
  Send();
  EXPECT_EQ(recorder().TakeBoxes().size(), 2u);
  ASSERT_EQ(panel->RowsShown(), 1);
  EXPECT_EQ(conflictstest::TableLines(*panel, 0), QStringList{"Ime | Anja* | Ana | Anka*"});
}

TEST_F(Chapter36Conflicts, ClosingTheWindowEmptiesTheList) {
  SendIntoAnotherWritersChange();
  ASSERT_EQ(panel->RowsShown(), 1);
  CloseWindow();
  EXPECT_EQ(panel->RowsShown(), 0);
  EXPECT_EQ(panel->Summary(), "Nema redova čije slanje nije uspelo.");
}

// Settling a row that is not the current one leaves the window as it is.
TEST_F(Chapter36Conflicts, SettlingAnotherRowLeavesTheWindowAlone) {
  SendIntoAnotherWritersChange();
  Press(Last);
  const QStringList shown = Shown();
  panel->TakeTheirsButton(0)->click();
  EXPECT_EQ(panel->RowsShown(), 0);
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(Status(), "Record: 3/3");
  Press(First);
  EXPECT_EQ(Box(3).Text(), "Anka");
}

// The panel beside the window, for the README: every text whole.
TEST_F(Chapter36Conflicts, PictureOfThePanelBesideTheWindow) {
  SendIntoAnotherWritersChange();
  panel->resize(460, form().Window()->height());
  QCoreApplication::processEvents();  // the layout places the rows
  const QImage window = form().Window()->grab().toImage();
  const QImage side = panel->grab().toImage();
  QImage picture(window.width() + side.width() + 8, std::max(window.height(), side.height()), QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.drawImage(0, 0, window);
  painter.drawImage(window.width() + 8, 0, side);
  painter.end();
  // Every header and cell lies inside the table, and the table inside the panel.
  const QTableWidget* table = panel->Table(0);
  const QHeaderView* header = table->horizontalHeader();
  for (int c = 0; c < table->columnCount(); ++c) {
    EXPECT_GE(table->columnWidth(c), header->sectionSizeHint(c)) << "header " << c << " cut off";
    for (int r = 0; r < table->rowCount(); ++r) {
      const QTableWidgetItem* item = table->item(r, c);
      EXPECT_GT(table->columnWidth(c), QFontMetrics(item->font()).horizontalAdvance(item->text()))
          << item->text().toStdString() << " cut off";
    }
  }
  EXPECT_LE(header->length(), table->viewport()->width());
  const auto* scroll = panel->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "the rows are wider than the panel";
  for (QPushButton* button : {panel->KeepMineButton(0), panel->TakeTheirsButton(0)})
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
  if (const char* folder = std::getenv("TRALMONA_SCREENSHOTS")) {
    EXPECT_TRUE(picture.save(QString::fromLocal8Bit(folder) + "/conflicts-chapter36.png"));
  }
}

}  // namespace
}  // namespace chapter36test
