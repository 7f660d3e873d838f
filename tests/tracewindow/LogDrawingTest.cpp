// How the log draws itself: its time column read in local time, a cell's
// text cut to its room as Qt would cut it, and the headings and scroll bars
// that keep their last drawing looking exactly as plain ones do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QStyleOptionViewItem>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPaintEngine>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QWindow>
#include <QStandardItemModel>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>

#include "tests/tracewindow/TraceEvents.h"
#include "tracewindow/FactLabel.h"
#include "tracewindow/LogRow.h"
#include "tracewindow/LogRowDelegate.h"
#include "tracewindow/SteadyHeader.h"
#include "tracewindow/SteadyScrollBar.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"
#include "tracewindow/WordPictures.h"
#include "tracewindow/LaidOutTexts.h"

namespace tracewindowtest {
namespace {

using tracewindow::LogRowDelegate;

// Local time is this zone's for the test's length, as the learner's clock would have it.
class InZone {
 public:
  // Copies the old value before setting the new one, as the pointer from getenv need not outlive
  // the change. tzset makes the C library read the variable again.
  explicit InZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) was_ = was;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Puts the zone back even when a test leaves early through a failed ASSERT, so later tests in
  // the same process see the zone they started with.
  ~InZone() {
    if (was_) setenv("TZ", was_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  // Empty when TZ was not set at all, which is not the same as set to an empty text: the
  // destructor then removes the variable.
  std::optional<std::string> was_;
};

TEST(LogTime, ReadsEachMomentInLocalTimeAcrossMinutesAndAChangeOfTheClock) {
  InZone belgrade("Europe/Belgrade");
  // In this order: within one minute, the next, and over the night the clocks go forward.
  const QDateTime utc[] = {
      QDateTime(QDate(2026, 3, 4), QTime(9, 11, 12, 345), QTimeZone::utc()),
      QDateTime(QDate(2026, 3, 4), QTime(9, 11, 59, 999), QTimeZone::utc()),
      QDateTime(QDate(2026, 3, 4), QTime(9, 12, 0, 0), QTimeZone::utc()),
      QDateTime(QDate(2026, 3, 4), QTime(9, 12, 0, 7), QTimeZone::utc()),
      QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59, 999), QTimeZone::utc()),
      QDateTime(QDate(2026, 3, 29), QTime(1, 0, 0, 0), QTimeZone::utc()),
      QDateTime(QDate(2026, 3, 29), QTime(0, 59, 30, 500), QTimeZone::utc()),
  };
  // Belgrade is one hour ahead of UTC in winter, so 09:11:12.345 reads 10:11:12.345. At 01:00 UTC
  // on 29 March the clock jumps from 02:00 to 03:00, so 01:59:59.999 is followed by 03:00:00.000.
  // The last moment goes back before the jump: an offset kept from the moment before it would give
  // 02:59:30.500.
  const char* const shown[] = {"10:11:12.345", "10:11:59.999", "10:12:00.000", "10:12:00.007",
                               "01:59:59.999", "03:00:00.000", "01:59:30.500"};
  for (std::size_t i = 0; i < std::size(utc); ++i) {
    SCOPED_TRACE(shown[i]);
    data::trace::Event e = Statement("SELECT 1", {});
    e.timeMicros = MicrosOf(utc[i]) + 999;  // the microseconds past the millisecond are not shown
    EXPECT_EQ(tracewindow::LogRow(e)[tracewindow::kTime], shown[i]);
  }
}

// A duration is written from its whole microseconds, as milliseconds with
// three decimals just as formatting the double would write them; a text
// with a line break or a tab in it stays on one line.
TEST(LogRow, WritesDurationsAsMillisecondsAndKeepsEveryCellOnOneLine) {
  const std::int64_t durations[] = {0, 1, 7, 42, 999, 1000, 1001, 1234, 59'999, 1'000'000, 86'400'000'000, 123'456'789'012,
                                    -5, -1234};
  for (const std::int64_t micros : durations) {
    SCOPED_TRACE(micros);
    data::trace::Event e = Statement("SELECT 1", {});
    e.durationMicros = micros;
    EXPECT_EQ(tracewindow::LogRow(e)[tracewindow::kDuration],
              QString::number(static_cast<double>(micros) / 1000.0, 'f', 3) + " ms");
  }
  data::trace::Event e = Statement("SELECT 1", {});
  e.outcome = data::trace::Outcome::Refused;
  e.reason = "no such table:\ttbl_X\r\nnear line 2";
  EXPECT_EQ(tracewindow::LogRow(e)[tracewindow::kOutcome], "odbijeno: no such table: tbl_X  near line 2");
}

TEST(LogCell, IsCutToItsRoomAsQtWouldCutIt) {
  const QFont font = QApplication::font();
  const QFontMetrics m(font);
  const QString sql =
      "UPDATE \"tbl_Korisnici\" SET \"Ime\" = 'Đorđe', \"Prezime\" = 'Šćepanović' WHERE \"UserID\" IS 7 AND "
      "\"Ime\" IS 'Čedomir' AND \"Telefon\" IS NULL";
  struct Case {
    const char* name;
    QString text;
    int room;
  };
  // The room is in pixels. The statement that just fits has its room worked out from the font in
  // use, so it stays at the edge between whole and cut whatever font the machine has.
  const Case cases[] = {
      {"a short text in a wide cell", "gotovo", 200},
      {"a statement in a narrow cell", sql, 180},
      {"a statement in a wider cell", sql, 420},
      {"a statement that just fits", sql, m.horizontalAdvance(sql) + 2},
      {"letters with marks set on them", QString("Zdravo sve\u0301te\u0301 ").repeated(8), 150},
      {"letters outside the basic plane", QString::fromUtf8("\xF0\x9F\x98\x80 red ").repeated(12), 120},
      {"an empty cell", QString(), 100},
  };
  const LogRowDelegate delegate;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LogRowDelegate::Fitted fitted = delegate.Fit(c.text, c.room, font);
    // Qt's own cut, measured with the same font, is the standard for the checks that follow.
    const QString qt = m.elidedText(c.text, Qt::ElideRight, c.room);
    EXPECT_LE(m.horizontalAdvance(fitted.text), c.room + 1) << fitted.text.toStdString();
    // Its width, for right-aligned cells, as measured whole, within what summing the letters adds.
    EXPECT_NEAR(fitted.width, m.horizontalAdvance(fitted.text), 2.0 + 0.01 * fitted.width) << fitted.text.toStdString();
    // When Qt leaves the text whole, so must Fit, and the checks below on where a cut falls have
    // nothing to look at.
    if (qt == c.text) {
      EXPECT_EQ(fitted.text, c.text);
      continue;
    }
    // An ASSERT, because the next line takes the last character away on the understanding that it
    // is the ellipsis.
    ASSERT_TRUE(fitted.text.endsWith(QChar(0x2026))) << fitted.text.toStdString();
    const QString kept = fitted.text.chopped(1);
    EXPECT_TRUE(c.text.startsWith(kept)) << fitted.text.toStdString();
    // As much as Qt keeps, give or take a letter its measuring rounds away.
    EXPECT_NEAR(kept.size(), qt.size() - 1, 2) << fitted.text.toStdString() << "\nQt: " << qt.toStdString();
    // Never cut inside a letter: not between a letter and its mark, nor inside a pair of surrogates.
    EXPECT_FALSE(c.text[kept.size()].isMark()) << fitted.text.toStdString();
    // 0xD83D is the first half of a surrogate pair, so a kept text ending in it would have lost
    // the second half.
    EXPECT_FALSE(kept.endsWith(QChar(0xD83D))) << fitted.text.toStdString();
  }
  // A cell too narrow for the ellipsis shows nothing rather than spill into the next.
  const int ellipsis = m.horizontalAdvance(QChar(0x2026));
  EXPECT_EQ(delegate.Fit(sql, ellipsis + 1, font).text, QString(QChar(0x2026)));
  EXPECT_EQ(delegate.Fit(sql, ellipsis - 2, font).text, QString());
}

// A bar or heading that keeps its last drawing, beside a plain one in the same state.
QImage Drawn(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

TEST(SteadyScrollBar, LooksAsAPlainBarDoesInEveryStateItGoesThrough) {
  struct State {
    const char* name;
    int minimum, maximum, value, pageStep;
    bool enabled;
  };
  // The order matters, since one pair of bars goes through all the states. "The same again" lets a
  // kept drawing serve twice; each other state after the first changes something that must not
  // leave the old drawing standing, and "back at the end" returns to a state drawn before.
  const State states[] = {
      {"empty", 0, 0, 0, 400, true},          {"many rows at the end", 0, 9980, 9980, 20, true},
      {"the same again", 0, 9980, 9980, 20, true}, {"moved up", 0, 9980, 4000, 20, true},
      {"more rows", 0, 19980, 4000, 20, true},  {"disabled", 0, 19980, 4000, 20, false},
      {"back at the end", 0, 9980, 9980, 20, true},
  };
  for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
    tracewindow::SteadyScrollBar steady(orientation);
    QScrollBar plain(orientation);
    const QSize size = orientation == Qt::Vertical ? QSize(16, 300) : QSize(400, 16);
    // The cast gives the list a single element type; a SteadyScrollBar* beside a QScrollBar* would
    // not compile.
    for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) bar->resize(size);
    for (const State& s : states) {
      SCOPED_TRACE(std::string(orientation == Qt::Vertical ? "vertical, " : "horizontal, ") + s.name);
      for (QScrollBar* bar : {static_cast<QScrollBar*>(&steady), &plain}) {
        // The range comes before the value because a scroll bar holds its value within its range:
        // setting 9980 while the maximum is still 0 would leave it at 0.
        bar->setRange(s.minimum, s.maximum);
        bar->setPageStep(s.pageStep);
        bar->setValue(s.value);
        bar->setEnabled(s.enabled);
      }
      // Compares the images pixel by pixel, with no tolerance. Drawn brings both to one format
      // first, so that only what is seen can differ.
      EXPECT_EQ(Drawn(steady), Drawn(plain));
    }
  }
}

// The holder a view keeps its bar in is left unpainted beneath the bar only
// while the bar fills it: with a widget of its own beside the bar, what the
// view and the window paint there shows again, on the screen as drawn.
TEST(SteadyScrollBar, LetsItsHolderGoUnpaintedOnlyWhileItFillsIt) {
  QTableView view;
  QStandardItemModel model(200, 3);
  view.setModel(&model);
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  view.setVerticalScrollBar(new tracewindow::SteadyScrollBar(Qt::Vertical));
  view.setHorizontalScrollBar(new tracewindow::SteadyScrollBar(Qt::Horizontal));
  view.resize(420, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const auto expectAsDrawn = [&view] {
    view.repaint();
    const QImage onScreen = view.screen()->grabWindow(view.winId()).toImage();
    EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32), view.grab().toImage().convertToFormat(QImage::Format_RGB32));
  };
  QWidget* holder = view.verticalScrollBar()->parentWidget();
  EXPECT_TRUE(holder->testAttribute(Qt::WA_OpaquePaintEvent));
  expectAsDrawn();
  auto* beside = new QLabel("·");
  view.addScrollBarWidget(beside, Qt::AlignBottom);
  QCoreApplication::processEvents();
  EXPECT_FALSE(holder->testAttribute(Qt::WA_OpaquePaintEvent));
  expectAsDrawn();
  delete beside;
  QCoreApplication::processEvents();
  EXPECT_TRUE(holder->testAttribute(Qt::WA_OpaquePaintEvent));
  expectAsDrawn();
  // A bar hidden in its holder fills nothing.
  view.verticalScrollBar()->hide();
  EXPECT_FALSE(holder->testAttribute(Qt::WA_OpaquePaintEvent));
  view.verticalScrollBar()->show();
  EXPECT_TRUE(holder->testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(SteadyHeader, LooksAsAPlainHeadingDoesAsColumnsChangeAndRowsAreSelected) {
  QStandardItemModel model(20, 4);
  model.setHorizontalHeaderLabels({"Vreme", "Prozor", "SQL sa vrednostima", "Ishod"});
  QItemSelectionModel selection(&model);
  tracewindow::SteadyHeader steady;
  QHeaderView plain(Qt::Horizontal);
  // A QHeaderView made on its own has neither of these on, so the plain heading is told. Nothing
  // here tells the steady one, which has to behave this way by itself.
  plain.setSectionsClickable(true);
  plain.setHighlightSections(true);
  // Both headings look at one model and one selection, so a step that changes either of these
  // reaches both at once.
  for (QHeaderView* h : {static_cast<QHeaderView*>(&steady), &plain}) {
    h->setModel(&model);
    h->setSelectionModel(&selection);
    h->setStretchLastSection(true);
    h->resize(500, h->sizeHint().height());
  }
  // The steps build on each other: the offset of 60 is still in force when the row is selected,
  // and the wider section stays to the end. A failure's step number counts from 0.
  const std::function<void(QHeaderView&)> steps[] = {
      [](QHeaderView&) {},
      [](QHeaderView& h) { h.resizeSection(2, 260); },
      [](QHeaderView& h) { h.setOffset(60); },
      [&](QHeaderView&) { selection.select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows); },
      [&](QHeaderView&) { selection.clear(); },
      [](QHeaderView& h) { h.setOffset(0); },
      [](QHeaderView& h) { h.resize(700, h.height()); },
      [&](QHeaderView&) { model.setHeaderData(1, Qt::Horizontal, "Prozor u kome je poziv"); },
      [&](QHeaderView&) {
        QFont bigger = QApplication::font();
        bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
        steady.setFont(bigger);
        plain.setFont(bigger);
      },
  };
  int step = 0;
  // Taken by reference, because the step is recognised below by its address in the array; a copy
  // would match none of them, and the plain heading would miss the steps meant for it.
  for (const auto& change : steps) {
    SCOPED_TRACE(step++);
    change(steady);
    // The selection, the captions and the font are shared or set on both at once.
    if (&change == &steps[1] || &change == &steps[2] || &change == &steps[5] || &change == &steps[6]) change(plain);
    EXPECT_EQ(steady.sizeHint(), plain.sizeHint());
    // A bigger font or a new caption may ask for another height, so each heading takes its own
    // before being drawn, as a table would give it.
    for (QHeaderView* h : {static_cast<QHeaderView*>(&steady), &plain}) h->resize(h->width(), h->sizeHint().height());
    EXPECT_EQ(Drawn(steady), Drawn(plain));
  }
}

}  // namespace
}  // namespace tracewindowtest

namespace tracewindowtest {
namespace {

// Where ink fell: the bounds of the pixels unlike the top left one, the background.
QRect Ink(const QImage& image) {
  // Relies on the top left corner being free of ink. If a letter reached that pixel, its colour
  // would be taken for the background and the rest for ink.
  const QRgb background = image.pixel(0, 0);
  // A null rectangle united with another gives that other, so the first inked pixel starts the
  // bounds. An image with no ink returns the null rectangle, for which isEmpty() is true.
  QRect ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != background) ink |= QRect(x, y, 1, 1);
  return ink;
}

TEST(LogCell, DrawnWordByWordLandsWhereTheWholeTextWouldBeDrawn) {
  // Chosen for where drawing by words can slip: runs of spaces inside and in front, a single word,
  // and words read from the right, whose order on the screen is not their order in the text.
  const QString texts[] = {
      "UPDATE \"tbl_Korisnici\" SET \"Ime\" = 'Đorđe', \"Telefon\" = '061  123' WHERE \"UserID\" IS 7",
      "  two leading spaces, and two  between",
      "gotovo",
      "Ishod: sukob: \u05E9\u05DC\u05D5\u05DD and Arabic \u0645\u0631\u062D\u0628\u0627 read from the right",
  };
  QStandardItemModel model(1, 1);
  const tracewindow::LogRowDelegate delegate;
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    model.setData(model.index(0, 0), text);
    QStyleOptionViewItem option;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.palette.setColor(QPalette::Text, Qt::black);
    option.rect = QRect(0, 0, 1200, option.fontMetrics.height() + 6);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    QImage cell(option.rect.size(), QImage::Format_RGB32), whole(option.rect.size(), QImage::Format_RGB32);
    for (QImage* image : {&cell, &whole}) image->fill(Qt::white);
    {
      // The painter has a block of its own so that it has finished before Ink reads the image.
      QPainter painter(&cell);
      painter.setFont(option.font);
      delegate.paint(&painter, option, model.index(0, 0));
      painter.fillRect(QRect(0, option.rect.bottom(), 1200, 1), Qt::white);  // the grid's edges, not the text
      painter.fillRect(QRect(option.rect.right(), 0, 1, option.rect.height()), Qt::white);
    }
    {
      QPainter painter(&whole);
      painter.setFont(option.font);
      painter.setPen(Qt::black);
      // Centres the text in the cell less its one-pixel grid line. With a font 16 pixels high the
      // cell is 22, and (22 - 1 - 16) / 2 gives 2 in whole numbers; adding the ascent turns that
      // top into the baseline drawText expects.
      const int baseline = (option.rect.height() - 1 - option.fontMetrics.height()) / 2 + option.fontMetrics.ascent();
      painter.drawText(QPointF(4, baseline), text);
    }
    const QRect drawn = Ink(cell), expected = Ink(whole);
    EXPECT_EQ(drawn.top(), expected.top());
    EXPECT_EQ(drawn.bottom(), expected.bottom());
    EXPECT_EQ(drawn.left(), expected.left());
    // Only the right edge has leeway: the places of separately drawn words can add up to a pixel
    // or two more or less than one run, while the start and the height must match exactly.
    EXPECT_NEAR(drawn.right(), expected.right(), 2);
  }
}

// A view paints its cells one after another with one painter, which each
// cell leaves in some pen: a cell looks the same whatever pen the cell
// before it was drawn in, and the painter is left as the cell found it.
TEST(LogCell, LooksTheSameWhateverPenTheCellBeforeLeft) {
  QStandardItemModel model(4, 1);
  const QColor light = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  for (int row = 0; row < 4; ++row) model.setData(model.index(row, 0), QString("UPDATE \"tbl_Korisnici\" SET %1").arg(row));
  model.setData(model.index(1, 0), light, Qt::ForegroundRole);
  const tracewindow::LogRowDelegate together, apart;
  const auto optionFor = [](int row) {
    QStyleOptionViewItem option;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.rect = QRect(0, row * (option.fontMetrics.height() + 6), 400, option.fontMetrics.height() + 6);
    option.state = QStyle::State_Enabled | QStyle::State_Active | (row == 2 ? QStyle::State_Selected : QStyle::State_None);
    return option;
  };
  QImage oneByOne(400, 120, QImage::Format_RGB32), inTurn(400, 120, QImage::Format_RGB32);
  oneByOne.fill(Qt::white);
  inTurn.fill(Qt::white);
  // Each alone, on a painter already in the pen the cell is drawn in.
  for (int row = 0; row < 4; ++row) {
    QPainter painter(&oneByOne);
    painter.setFont(QApplication::font());
    const QPalette& palette = QApplication::palette();
    painter.setPen(row == 1 ? light : palette.color(QPalette::Active, row == 2 ? QPalette::HighlightedText : QPalette::Text));
    apart.paint(&painter, optionFor(row), model.index(row, 0));
  }
  QPainter painter(&inTurn);
  painter.setFont(QApplication::font());
  const QPen dashed(QColor(Qt::black), 3, Qt::DashLine);
  for (const int row : {0, 1, 2, 3}) {
    if (row == 3) painter.setPen(dashed);  // the text's colour, but wide and dashed
    const QPen before = painter.pen();
    together.paint(&painter, optionFor(row), model.index(row, 0));
    EXPECT_EQ(painter.pen(), before);
  }
  painter.end();
  EXPECT_EQ(inTurn, oneByOne);
}

// Where it may, a cell writes its grid and copies its words' pictures
// straight into the image being painted; a painter with a clip of its own
// takes the plain way. Both give the same pixels, drawn once or again.
TEST(LogCell, WrittenStraightIntoTheImageLooksAsPaintedThePlainWay) {
  QStandardItemModel model(6, 2);
  for (int row = 0; row < 6; ++row) {
    model.setData(model.index(row, 0), QString("UPDATE \"tbl_Korisnici\" SET \"Ime\" = 'Đorđe %1' WHERE…").arg(row));
    model.setData(model.index(row, 1), QString("0.0%1 ms").arg(row % 3));
  }
  model.setData(model.index(4, 0), QApplication::palette().color(QPalette::Disabled, QPalette::Text), Qt::ForegroundRole);
  const auto optionFor = [](int row, int column) {
    QStyleOptionViewItem option;
    option.palette = QApplication::palette();
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    const int height = option.fontMetrics.height() + 6;
    option.rect = column == 0 ? QRect(0, row * height, 430, height) : QRect(430, row * height, 90, height);
    option.state = QStyle::State_Enabled | QStyle::State_Active | (row == 2 ? QStyle::State_Selected : QStyle::State_None);
    return option;
  };
  const auto paintAll = [&](QImage& image, const tracewindow::LogRowDelegate& delegate, bool plain) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    if (plain) painter.setClipRect(image.rect());
    for (int row = 0; row < 6; ++row)
      for (int column = 0; column < 2; ++column) delegate.paint(&painter, optionFor(row, column), model.index(row, column));
  };
  const tracewindow::LogRowDelegate straight, plainly;
  QImage expected(520, 160, QImage::Format_RGB32), first(expected.size(), QImage::Format_RGB32),
      again(expected.size(), QImage::Format_RGB32);
  paintAll(expected, plainly, true);
  paintAll(first, straight, false);
  paintAll(again, straight, false);  // the words now from their pictures
  EXPECT_EQ(first, expected);
  EXPECT_EQ(again, expected);
}

}  // namespace
}  // namespace tracewindowtest

namespace tracewindowtest {
namespace {

TEST(FactLabel, LooksAsAPlainLabelDoesWithEachTextItShows) {
  tracewindow::FactLabel fact;
  QLabel plain;
  // "adUseClient" comes twice with other texts between, so the label also has to return to a text
  // it has shown before.
  const QString texts[] = {"—", "adUseClient", "odvojen (bez veze)", "adPosEOF (-3)", "adUseClient", "Đorđe Šćepanović",
                           "<b>not markup</b>", "two\nlines"};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    for (QLabel* label : {static_cast<QLabel*>(&fact), &plain}) {
      label->setText(text);
      label->resize(260, label->sizeHint().height() + 4);
    }
    const QRect drawn = Ink(Drawn(fact)), expected = Ink(Drawn(plain));
    // With no ink in the plain label, the bounds compared below would be empty and prove nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(drawn.topLeft(), expected.topLeft());
    EXPECT_NEAR(drawn.right(), expected.right(), 1);
    EXPECT_EQ(drawn.bottom(), expected.bottom());
  }
  fact.setEnabled(false);
  plain.setEnabled(false);
  // Both labels still hold the last text; being disabled may change the colour of the ink but not
  // where it falls.
  EXPECT_EQ(Ink(Drawn(fact)), Ink(Drawn(plain)));
}

}  // namespace
}  // namespace tracewindowtest

namespace tracewindowtest {
namespace {

// Words in a row as the log draws them: each from where the last one ended,
// in black or in the light pen, on white, on a selected row's colour, and
// across a line that is not background.
struct Scene {
  QImage image;
  explicit Scene(bool crossed, QImage::Format format = QImage::Format_RGB32) : image(640, 120, format) {
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 40, 640, 30), QColor(48, 140, 198));
    if (crossed) painter.fillRect(QRect(300, 0, 1, 120), QColor(200, 200, 200));
  }
};

// `painted`, when given, is the part of the image being painted, as a window paints only what changed.
void DrawWords(QImage& image, tracewindow::WordPictures* pictures, tracewindow::LaidOutTexts& laidOut,
               const QRegion& painted = QRegion()) {
  const QStringList words = QString("UPDATE \"tbl_Korisnici\" SET \"Ime\" = 'Đorđe' WHERE \"UserID\" IS 7 AND gotovo")
                                .split(' ');
  QPainter painter(&image);
  if (!painted.isEmpty()) painter.paintEngine()->setSystemClip(painted);
  painter.setFont(QApplication::font());
  const QColor pens[] = {Qt::black, QApplication::palette().color(QPalette::Disabled, QPalette::Text), Qt::white};
  for (int line = 0; line < 5; ++line) {
    painter.setPen(pens[line % 3]);
    QPointF at(3.0 + line * 0.37, 4 + line * 22);
    for (int i = 0; i < words.size(); ++i) {
      const QString word = i == 0 ? words[i] : ' ' + words[i];
      const tracewindow::LaidOutText& laid = laidOut.Of(word, painter);
      if (pictures)
        pictures->Draw(painter, at, word, laid);
      else
        painter.drawStaticText(at, laid.text);
      at.rx() += laid.text.size().width();
    }
  }
}

TEST(WordPictures, CopiesGiveThePixelsThatDrawingTheWordsGave) {
  tracewindow::LaidOutTexts laidOut(100);
  tracewindow::WordPictures pictures(1 << 20);
  Scene drawn(false);
  DrawWords(drawn.image, nullptr, laidOut);
  Scene first(false);
  DrawWords(first.image, &pictures, laidOut);
  EXPECT_EQ(first.image, drawn.image);
  ASSERT_GT(pictures.Pictures(), 20);
  // Now the words come from their pictures.
  Scene copied(false);
  DrawWords(copied.image, &pictures, laidOut);
  EXPECT_EQ(copied.image, drawn.image);
  // Words first met cut by the edge of what was painted keep only that part:
  // whole again, they are drawn, not copied from it.
  tracewindow::WordPictures cutFirst(1 << 20);
  Scene cut(false);
  DrawWords(cut.image, &cutFirst, laidOut, QRegion(0, 0, 211, 120));
  Scene whole(false);
  DrawWords(whole.image, &cutFirst, laidOut);
  EXPECT_EQ(whole.image, drawn.image);
  // A word that falls across the line is drawn over it, not copied.
  Scene crossedDrawn(true), crossedCopied(true);
  DrawWords(crossedDrawn.image, nullptr, laidOut);
  DrawWords(crossedCopied.image, &pictures, laidOut);
  EXPECT_EQ(crossedCopied.image, crossedDrawn.image);
}

// A picture is put in place by writing its pixels where the painter would
// have blended them: in either format a window may paint in, copies give
// what drawing gave, and so do pictures taken in the other format.
TEST(WordPictures, CopiesInEitherFormatAWindowPaintsIn) {
  tracewindow::LaidOutTexts laidOut(100);
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    SCOPED_TRACE(format);
    tracewindow::WordPictures pictures(1 << 20);
    Scene drawn(false, format), first(false, format), copied(false, format);
    DrawWords(drawn.image, nullptr, laidOut);
    DrawWords(first.image, &pictures, laidOut);
    DrawWords(copied.image, &pictures, laidOut);
    EXPECT_EQ(first.image, drawn.image);
    EXPECT_EQ(copied.image, drawn.image);
    const QImage::Format other =
        format == QImage::Format_RGB32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    Scene drawnInOther(false, other), copiedInOther(false, other);
    DrawWords(drawnInOther.image, nullptr, laidOut);
    DrawWords(copiedInOther.image, &pictures, laidOut);
    EXPECT_EQ(copiedInOther.image, drawnInOther.image);
  }
}

// Pictures are known by their layout's number: layouts let go of when they
// grew many, and others made after, never take each other's pictures, nor
// do the layouts of another owner.
TEST(WordPictures, AWordLaidOutAfterOthersWereLetGoOfNeverTakesTheirPicture) {
  tracewindow::LaidOutTexts fewLaidOut(1), otherLaidOut(1);  // let go of all before each new text
  tracewindow::WordPictures pictures(1 << 20);
  const QPointF at(10.25, 4);
  const QString words[] = {"'0815", "'0816", " gotovo"};
  const auto draw = [&](QImage& image, tracewindow::LaidOutTexts& laidOut, const QString& word, bool fromPictures) {
    QPainter painter(&image);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::black);
    const tracewindow::LaidOutText& laid = laidOut.Of(word, painter);
    if (fromPictures)
      pictures.Draw(painter, at, word, laid);
    else
      painter.drawStaticText(at, laid.text);
  };
  for (tracewindow::LaidOutTexts* laidOut : {&fewLaidOut, &otherLaidOut})
    for (const QString& word : words) {
      SCOPED_TRACE(word.toStdString());
      Scene copied(false), drawn(false);
      draw(copied.image, *laidOut, word, true);
      draw(drawn.image, *laidOut, word, false);
      EXPECT_EQ(copied.image, drawn.image);
    }
}

// The log lends each word of a cell from the cell's text, which is gone
// when the cell is drawn: what the layouts and the pictures keep of a word
// is their own copy.
TEST(WordPictures, KeepTheirOwnCopyOfAWordLentForOneDrawing) {
  tracewindow::LaidOutTexts laidOut(100);
  tracewindow::WordPictures pictures(1 << 20);
  Scene lent(false), again(false), drawn(false);
  QString letters = QStringView(u"'0815").toString();  // letters of its own, changed in place below
  const QPointF at(10.25, 4);
  {
    QPainter painter(&lent.image);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::black);
    const QString word = QString::fromRawData(letters.constData(), letters.size());
    pictures.Draw(painter, at, word, laidOut.Of(word, painter));
  }
  letters.fill(u'x');  // the cell's text now says something else
  ASSERT_EQ(pictures.Pictures(), 1);
  for (QImage* image : {&again.image, &drawn.image}) {
    QPainter painter(image);
    painter.setFont(QApplication::font());
    painter.setPen(Qt::black);
    const QString word = QStringLiteral("'0815");
    const tracewindow::LaidOutText& laid = laidOut.Of(word, painter);
    EXPECT_EQ(laid.text.text(), word);
    if (image == &again.image)
      pictures.Draw(painter, at, word, laid);
    else
      painter.drawStaticText(at, laid.text);
  }
  // The word was found again, not laid out or taken anew.
  EXPECT_EQ(laidOut.Kept(), 1);
  EXPECT_EQ(pictures.Pictures(), 1);
  EXPECT_EQ(again.image, drawn.image);
  EXPECT_EQ(lent.image, drawn.image);
}

}  // namespace
}  // namespace tracewindowtest

namespace tracewindowtest {
namespace {

// The window as it lands on the screen, where words and facts come from
// their pictures, against the same window drawn again into an image of its own.
TEST(LogOnScreen, LooksAsTheWindowDrawnWordByWord) {
  tracewindow::TraceWindow window;
  window.resize(1000, 500);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  data::trace::RecordsetState state;
  state.window = "frmChapter36";
  state.open = state.connected = true;
  state.cursorLocation = "adUseClient";
  state.cursorType = "adOpenStatic";
  state.lockType = "adLockBatchOptimistic";
  state.recordCount = 12;
  // Each burst is taken in and painted; the facts and words come back.
  for (int burst = 0; burst < 3; ++burst) {
    for (int i = 0; i < 12; ++i) {
      data::trace::Event e = Statement("UPDATE \"tbl_Korisnici\" SET \"Ime\" = ?1 WHERE \"UserID\" IS ?2",
                                       {data::Value::Text(i % 3 ? "Đorđe" : "Milica"), data::Value::Integer(i % 7)});
      if (i % 5 == 4) e.origin = data::trace::Origin::Engine;  // drawn lighter
      window.Feed().OnEvent(e);
    }
    state.eof = burst % 2 == 1;
    state.absolutePosition = burst % 2 ? -3 : 1;
    window.Feed().OnState(state);
    QCoreApplication::processEvents();
  }
  window.Log()->selectRow(window.Model().rowCount() - 3);
  const auto expectAsDrawn = [&window] {
    const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
    EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32), window.grab().toImage().convertToFormat(QImage::Format_RGB32));
  };
  for (int paint = 0; paint < 2; ++paint) {
    SCOPED_TRACE(paint);
    window.repaint();
    expectAsDrawn();
  }
  // Scrolled, the view moves what it showed and paints only the strips that
  // came into view, cutting the words at their edges; across, it cuts them
  // down their middle.
  QScrollBar* up = window.Log()->verticalScrollBar();
  QScrollBar* across = window.Log()->horizontalScrollBar();
  ASSERT_GT(up->maximum(), 4);
  for (const auto& [name, move] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
           {"three rows up", [&] { up->setValue(up->maximum() - 3); }},
           {"one row up", [&] { up->setValue(up->value() - 1); }},
           {"back down", [&] { up->setValue(up->maximum()); }},
           {"37 pixels across", [&] { across->setValue(37); }},
           // Words the edge cut before, now whole.
           {"painted again", [&] { window.repaint(); }},
           {"back", [&] { across->setValue(0); }}}) {
    SCOPED_TRACE(name);
    move();
    QCoreApplication::processEvents();
    expectAsDrawn();
  }
  window.close();
}

}  // namespace
}  // namespace tracewindowtest
