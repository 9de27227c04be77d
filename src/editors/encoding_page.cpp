/*
 * Edits the code table for bytes 128 upward: each grid row r stands for byte r + 128, with the
 * code and its code page 1250 character shown read-only and two editable columns, Windows and
 * Latin 2. Three two-way radio groups sit beside the grid; two of them are built hidden but are
 * still decoded and encoded along with the visible one. Reload reads the page's EEPROM range
 * through readRange() and then fills the radio groups and columns from the shared EEPROM image.
 * Save checks every editable cell with readGrid(), encodes into that image and writes the range
 * while the wait box is shown. The grid can also be stored to and loaded from a binary file, with
 * the whole Windows column first and the Latin 2 column after it.
 */
#include "editors/encoding_page.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <fstream>

#include "link/link_flags.h"
#include "model/cp1250_text.h"
#include "model/image_file.h"
#include "editors/page_widgets.h"
#include "transfer/device_services.h"
#include "transfer/dialogs.h"
#include "transfer/show_message_thread.h"
#include "transfer/transfer_texts.h"

namespace {

// Builds two radio buttons with ids 1 and 2 in box, the group owned by owner, and checks the first
// so a fresh page starts with a choice.
QButtonGroup* makeChoice(QGroupBox* box, const QString& objectName, const QString& first,
                         const QString& second, QObject* owner) {
  box->setObjectName(objectName);
  auto* group = new QButtonGroup(owner);
  auto* layout = new QVBoxLayout(box);
  int id = 1;
  for (const QString& caption : {first, second}) {
    auto* radio = new QRadioButton(caption, box);
    radio->setAccessibleName(caption);
    group->addButton(radio, id++);
    layout->addWidget(radio);
  }
  group->button(1)->setChecked(true);
  return group;
}

// checkedId() is -1 when no button is checked, and that becomes nullopt here.
std::optional<int> checkedChoice(const QButtonGroup* group) {
  const int id = group->checkedId();
  return id == 1 || id == 2 ? std::optional<int>(id) : std::nullopt;
}

// A nullopt choice leaves the current button checked, so the page keeps its earlier selection.
void selectChoice(QButtonGroup* group, std::optional<int> choice) {
  if (choice) group->button(*choice)->setChecked(true);
}

}  // namespace

EncodingPage::EncodingPage(PageHost& host, QWidget* parent) : EditorPage(host, parent) {
  auto* prnBox = MakeGroup(QStringLiteral("KR5100 -> PRN"), this);
  prn_ = makeChoice(prnBox, QStringLiteral("RadioGroup2"), QStringLiteral("ZA 1250 -> Windows"),
                    QStringLiteral("ZA 1250 -> Latin 2"), this);
  // The two directions to and from the PC are kept but not offered.
  auto* fromPcBox = MakeGroup(QStringLiteral("PC  -> KR5100"), this);
  fromPc_ = makeChoice(fromPcBox, QStringLiteral("RadioGroup1"), QStringLiteral("Windows"),
                       QStringLiteral("Latin 2"), this);
  fromPcBox->setVisible(false);
  auto* toPcBox = MakeGroup(QStringLiteral("KR5100 -> PC"), this);
  toPc_ = makeChoice(toPcBox, QStringLiteral("RadioGroup3"), QStringLiteral("Windows"),
                     QStringLiteral("Latin 2"), this);
  toPcBox->setVisible(false);

  grid_ = new QTableWidget(code_table::kRows, 4, this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setAccessibleName(QStringLiteral("Kódovanie"));
  grid_->setHorizontalHeaderLabels({QStringLiteral("ZA 1250"), QStringLiteral("znak"),
                                    QStringLiteral("Windows"), QStringLiteral("Latin 2")});
  grid_->verticalHeader()->setVisible(false);
  grid_->verticalHeader()->setDefaultSectionSize(22);
  grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  for (int c = 0; c < 4; ++c) grid_->setColumnWidth(c, 80);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The width is four 80-pixel columns plus the vertical scroll bar and the frame on both sides,
  // so the grid never needs a horizontal scroll bar.
  grid_->setFixedWidth(4 * 80 + grid_->verticalScrollBar()->sizeHint().width() +
                       2 * grid_->frameWidth());
  // The editable columns start at 0 so that readGrid() finds numbers even before any read.
  for (int r = 0; r < code_table::kRows; ++r) {
    setCell(r, kColWindows, 0);
    setCell(r, kColLatin2, 0);
  }
  fillFixedColumns();

  reloadBtn_ = MakeButton(QStringLiteral("Načítaj z FM"), QStringLiteral("BtnKodReload"), this);
  saveBtn_ = MakeButton(QStringLiteral("Zapíš do FM"), QStringLiteral("BtnKodSave"), this);
  defaultsBtn_ = MakeButton(QStringLiteral("Štandartné"), QStringLiteral("BtnKodDefault"), this);
  saveAsBtn_ = MakeButton(QStringLiteral("Ulož ako"), QStringLiteral("BtnKodSaveAs"), this);
  loadFileBtn_ = MakeButton(QStringLiteral("Ulož do súboru"), QStringLiteral("BtnKodLoadFile"), this);
  // This page's buttons stay usable without a connection.
  setButtons(reloadBtn_, saveBtn_, defaultsBtn_);
  connect(saveAsBtn_, &QPushButton::clicked, this, [this] { SaveTableFile(); });
  connect(loadFileBtn_, &QPushButton::clicked, this, [this] { LoadTableFile(); });

  auto* side = new QVBoxLayout;
  side->addWidget(prnBox);
  side->addWidget(fromPcBox);
  side->addWidget(toPcBox);
  side->addStretch(1);
  for (QPushButton* b : {reloadBtn_, saveBtn_, defaultsBtn_, saveAsBtn_, loadFileBtn_})
    side->addWidget(b);

  auto* root = new QHBoxLayout(this);
  root->addWidget(grid_);
  root->addLayout(side);
  root->addStretch(1);
}

// Creates the item on first use and only replaces its text afterwards.
void EncodingPage::setCell(int row, int column, int value) {
  auto* item = grid_->item(row, column);
  if (!item) {
    item = new QTableWidgetItem;
    grid_->setItem(row, column, item);
  }
  item->setText(QString::number(value));
}

void EncodingPage::fillFixedColumns() {
  for (int r = 0; r < code_table::kRows; ++r) {
    const int code = r + 128;
    const char32_t ch = Cp1250ByteToUnicode(static_cast<unsigned char>(code));
    // The five codes 1250 leaves undefined have no character to show.
    const bool defined = ch < 0xE000 || ch > 0xF8FF;
    const QString glyph = defined ? QString::fromUcs4(&ch, 1) : QString();
    const QString texts[2] = {QString::number(code), glyph};
    for (int c = kColCode; c <= kColChar; ++c) {
      auto* item = grid_->item(r, c);
      if (!item) {
        item = new QTableWidgetItem;
        // Fixed cells are enabled but neither selectable nor editable, and the window colour marks
        // them as read-only; they are created once, and later calls only reset their text.
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(grid_->palette().window());
        grid_->setItem(r, c, item);
      }
      item->setText(texts[c]);
    }
  }
}

void EncodingPage::error(const std::string& text) {
  services().dialogs->message(DialogIcon::Error, std::string(), text, kOk);
}

// Rows are checked in order, Windows before Latin 2 in each row, and the first cell ParseCell
// rejects is selected and reported; a cell without an item is parsed as an empty string. For
// example, row index 0 is reported as "Riadok 1 (128)".
std::optional<code_table::Columns> EncodingPage::readGrid() {
  code_table::Columns c;
  for (int r = 0; r < code_table::kRows; ++r) {
    for (int col : {kColWindows, kColLatin2}) {
      const QTableWidgetItem* item = grid_->item(r, col);
      const std::optional<uint8_t> v =
          code_table::ParseCell(item ? item->text().toStdString() : std::string());
      if (!v) {
        grid_->setCurrentCell(r, col);
        error("Riadok " + std::to_string(r + 1) + " (" + std::to_string(r + 128) +
              "): hodnota v stĺpci " + (col == kColWindows ? "Windows" : "Latin 2") +
              " nie je číslo.");
        return std::nullopt;
      }
      (col == kColWindows ? c.windows : c.latin2)[r] = *v;
    }
  }
  return c;
}

void EncodingPage::Reload() {
  // The fixed columns are refreshed before the read, so they are shown even when the read fails,
  // and the editable cells keep their values in that case.
  fillFixedColumns();
  if (!readRange(eeprom::kKodovanieRange.first, eeprom::kKodovanieRange.last)) return;
  const MemoryImage& image = *services().eeprom;
  selectChoice(fromPc_, code_table::DecodeChoice(image[code_table::kPcToModule]));
  selectChoice(prn_, code_table::DecodeChoice(image[code_table::kModuleToPrn]));
  selectChoice(toPc_, code_table::DecodeChoice(image[code_table::kModuleToPc]));
  const code_table::Columns c = code_table::ReadColumns(image);
  for (int r = 0; r < code_table::kRows; ++r) {
    setCell(r, kColWindows, c.windows[r]);
    setCell(r, kColLatin2, c.latin2[r]);
  }
}

void EncodingPage::Save() {
  // Nothing is encoded unless every cell parses, so a bad cell leaves the EEPROM image untouched.
  const std::optional<code_table::Columns> columns = readGrid();
  if (!columns) return;
  DeviceServices& s = services();
  MemoryImage& image = *s.eeprom;
  // The image is updated before the connection check, so without a module it still holds the grid
  // and choices even though nothing is written.
  code_table::EncodeChoice(checkedChoice(fromPc_), image, code_table::kPcToModule);
  code_table::EncodeChoice(checkedChoice(prn_), image, code_table::kModuleToPrn);
  code_table::EncodeChoice(checkedChoice(toPc_), image, code_table::kModuleToPc);
  code_table::WriteColumns(*columns, image);
  // The write worker must not take the port while there is no module or a
  // search owns it: report the failure the write would have reported.
  if (!s.link->ConnectionState.load(std::memory_order_acquire)) {
    s.messages->ShowError(kWriteErrorText);
    return;
  }
  writeAndWait(eeprom::kKodovanieRange.first, eeprom::kKodovanieRange.last);
}

void EncodingPage::SaveTableFile() {
  // The grid is checked only after a path was chosen, so cancelling the dialog does nothing at
  // all.
  const std::optional<std::string> path = services().dialogs->saveFile(BinaryFileSaveRequest("code_table"));
  if (!path) return;
  const std::optional<code_table::Columns> columns = readGrid();
  if (!columns) return;
  const std::vector<uint8_t> bytes = code_table::BuildTableFile(*columns);
  std::ofstream out(*path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // The stream is tested after close(), so a failed open, write or close all produce this error.
  if (!out) error("Súbor " + *path + " sa nepodarilo zapísať.");
}

void EncodingPage::LoadTableFile() {
  const std::optional<std::string> path = services().dialogs->openFile(BinaryFileOpenRequest("code_table"));
  if (!path) return;
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(*path, code_table::kFileSize, bytes).ok()) {
    error("Súbor " + *path + " sa nepodarilo načítať.");
    return;
  }
  // A shorter file leaves the entries beyond its end as they are.
  for (size_t k = 0; k < bytes.size() && k < code_table::kFileSize; ++k) {
    // Byte k goes to row k mod kRows: the first kRows bytes fill the Windows column and the rest
    // fill Latin 2. For example, k = kRows + 3 sets row 3 in the Latin 2 column.
    const int row = static_cast<int>(k % code_table::kRows);
    setCell(row, k < code_table::kRows ? kColWindows : kColLatin2, bytes[k]);
  }
}
