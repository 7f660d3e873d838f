#include "chapters/frmChapter32.h"

#include <memory>
#include <vector>

#include "chapters/TableChoice.h"
#include "common/DataSource.h"
#include "common/ErrorReporting.h"
#include "common/OpenAndClose.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "ui/Fonts.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

constexpr int kLabelWidth = 15;

ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 8130;
  d.clientHeight = 3630;
  return d;
}

// The name, ": " and blanks, cut to 15 characters, so that every value
// starts in column 16.
QString FieldLabel(const std::string& name) {
  return (QString::fromStdString(name) + ": " + QString(kLabelWidth, ' ')).left(kLabelWidth);
}

// Writes the rows of one recordset into the text box. The labels are made
// once: a recordset's fields stay the same from row to row. Each value goes
// from the row straight into the box's text.
class RowWriter {
 public:
  RowWriter(ui::MultiLineTextBox& box, const data::Fields& fields) : box_(box) {
    for (long i = 0; i < fields.Count(); ++i) {
      fields_.push_back(fields.Item(i));
      labels_.push_back(FieldLabel(fields.Item(i).Name()).toStdString());
    }
  }

  // One line per field (a Null value adds nothing after its label), then
  // the line of 33 asterisks. A line whose value cannot be read is not
  // written; the lines before it stay.
  void WriteRow() {
    static const std::string stars = std::string(33, '*') + "\r\n";
    ui::MultiLineTextBox::Appender appender(box_);
    std::string& text = appender.Bytes();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const std::size_t lineStart = text.size();
      try {
        text += labels_[i];
        fields_[i].AppendText(text);
        text += "\r\n";
      } catch (...) {
        text.resize(lineStart);
        throw;
      }
    }
    text += stars;
  }

 private:
  ui::MultiLineTextBox& box_;
  std::vector<data::Field> fields_;
  std::vector<std::string> labels_;  // UTF-8, as the values come
};

}  // namespace

frmChapter32Controls::frmChapter32Controls(ui::Form& form) {
  QWidget* client = form.Client();
  fraTable = MakeTableChoice(client, 2535, 2175, optTable);
  cmdAction = ui::Place(new ui::CommandButton(client), 120, 2040, 2535, 1455);
  txtData = ui::Place(new ui::MultiLineTextBox(client), 2880, 120, 5175, 3375);
  txtData->SetLocked(true);
  txtData->setAccessibleName("Rows of the chosen table or query");
  txtData->setFont(ui::DesignFont("Courier New", 8.25));
}

frmChapter32& frmChapter32::Instance() {
  static frmChapter32 form;
  return form;
}

frmChapter32::frmChapter32() : FormOf(Design()) {}

void frmChapter32::Form_Load() {
  auto& c = Ctl();
  c.optTable.OnClick([this](std::int16_t index) { optTable_Click(index); });
  c.optTable(0).SetValue(true);
  c.cmdAction->SetCaption(QString("Otvaranje konekcije,\r\npreuzimanje podataka i\r\nzatvaranje konekcije.").toUpper());
  c.cmdAction->OnClick([this] { cmdAction_Click(); });
}

void frmChapter32::optTable_Click(std::int16_t index) { m_sTableName = Ctl().optTable(index).Caption().toStdString(); }

void frmChapter32::cmdAction_Click() {
  std::shared_ptr<data::Connection> adoConn;
  std::shared_ptr<data::Recordset> adoRS;
  common::Trap([&] {
    ui::MultiLineTextBox& txtData = *Ctl().txtData;
    txtData.SetText("");
    adoConn = std::make_shared<data::Connection>();
    adoConn->Open(common::g_sConnString, "", "");
    const std::string query = common::QueryFor(m_sTableName);
    adoRS = std::make_shared<data::Recordset>();
    adoRS->Open(query, adoConn, data::adOpenUnspecified, data::adLockUnspecified, data::adCmdUnspecified);
    adoRS->MoveFirst();
    RowWriter writer(txtData, adoRS->Fields());
    while (!adoRS->Eof()) {
      writer.WriteRow();
      adoRS->MoveNext();
    }
  });
  common::CloseAndRelease(adoRS, adoConn);
}

}  // namespace chapters
