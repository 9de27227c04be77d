#include "app/form_wait_r.h"

#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "transfer/transfer_flags.h"

TFormWaitR::TFormWaitR(QWidget* owner)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      owner_(owner) {
  setObjectName(QStringLiteral("FormWaitR"));
  setWindowModality(Qt::ApplicationModal);
  setFixedSize(242, 32);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(255, 0, 0));
  setPalette(p);
  setCursor(Qt::WaitCursor);

  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::Box);
  frame->setStyleSheet(QStringLiteral("QFrame { border: 1px solid white; }"));
  auto* label = new QLabel(QStringLiteral("Čakajte prosím"), frame);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(
      QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 20px; border: none; }"));
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(label);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(frame);
  setAccessibleName(QStringLiteral("Čakajte prosím"));
}

void TFormWaitR::CentreOnOwner() {
  QRect area;
  if (owner_ && owner_->isVisible())
    area = owner_->frameGeometry();
  else if (QScreen* s = screen())
    area = s->availableGeometry();
  if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void TFormWaitR::Show() {
  CentreOnOwner();
  show();
  raise();
}

int TFormWaitR::ShowModal() {
  if (!flags_ || inModal_) return 2;  // no transfer can be waited for
  inModal_ = true;
  CentreOnOwner();
  QEventLoop loop;
  QTimer timer;
  timer.setInterval(pollMs_);
  int result = 2;
  const auto tick = [&] {
    const bool fromFile = flags_->ReadFromFile.load(std::memory_order_acquire);
    if (isVisible() == fromFile) {
      setVisible(!fromFile);
      if (!fromFile) raise();
    }
    if (flags_->TransferDone.load(std::memory_order_acquire)) {
      timer.stop();
      flags_->TransferDone.store(false, std::memory_order_release);
      result = flags_->TransferOutcome.load(std::memory_order_acquire);
      loop.exit(0);
    }
  };
  connect(&timer, &QTimer::timeout, &loop, tick);
  timer.start();
  // The first look is immediate: a file read must not flash the box, and a
  // very short transfer need not wait for a full poll.
  QTimer::singleShot(0, &loop, tick);
  loop.exec();
  hide();
  inModal_ = false;
  return result;
}
