#include "app/form_wait_r.h"
#include "editors/ui_post.h"

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QWindow>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>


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
      QStringLiteral("QLabel { color: white; font-weight: bold; font-size: 23px; border: none; }"));
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(label);
  // A long job that can be stopped says so on screen, not only through Escape.
  cancelButton_ = new QPushButton(QStringLiteral("Zrušiť"), this);
  cancelButton_->setObjectName(QStringLiteral("BtnWaitCancel"));
  cancelButton_->setAccessibleName(cancelButton_->text());
  cancelButton_->setCursor(Qt::ArrowCursor);
  cancelButton_->hide();
  connect(cancelButton_, &QPushButton::clicked, this, [this] { Cancel(); });
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->setSpacing(2);
  outer->addWidget(frame, 1);
  outer->addWidget(cancelButton_, 0, Qt::AlignHCenter);
  setAccessibleName(QStringLiteral("Čakajte prosím"));
  // The platform hands the keyboard over by events of its own, in any order
  // with ours: the hand-back follows them rather than guessing when they end.
  connect(qApp, &QGuiApplication::focusWindowChanged, this, &TFormWaitR::FocusWindowChanged);
}

void TFormWaitR::ShowCancel(bool shown) {
  cancelButton_->setVisible(shown);
  setFixedSize(242, shown ? 32 + cancelButton_->sizeHint().height() + 4 : 32);
}

void TFormWaitR::Cancel() {
  if (cancel_) cancel_();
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
  ShowCancel(false);  // the exit waits for the workers: nothing to stop there
  CentreOnOwner();
  show();
  raise();
}

void TFormWaitR::SetFlags(TransferFlags* flags) {
  flags_ = flags;
  if (flags_) flags_->listener = this;
}

void TFormWaitR::TransferFinished() {
  PostToUi(this, [this] { CheckDone(); });
}

void TFormWaitR::CheckDone() {
  // A look posted before the loop was told to end can still arrive while it
  // unwinds; it must not show the box again for a job that is over.
  if (!loop_ || !flags_ || loopEnding_) return;
  if (!flags_->TransferDone.load(std::memory_order_acquire)) {
    // A read from a file: the box steps aside for the file dialog.
    const bool fromFile = flags_->ReadFromFile.load(std::memory_order_acquire);
    if (isVisible() == fromFile) setVisible(!fromFile);
    if (!fromFile) shownInLoop_ = true;
    return;
  }
  flags_->TransferDone.store(false, std::memory_order_release);
  result_ = flags_->TransferOutcome.load(std::memory_order_acquire);
  loopEnding_ = true;
  loop_->exit(0);
}

void TFormWaitR::HandBackKeyboard(QWidget* before) {
  // The box took the keyboard; without a hand-back no window has it once the
  // box is gone (no window manager steps in for a parentless box), and the
  // main window's shortcuts would wait for a click into it. A window the
  // user turned to meanwhile keeps it.
  QWidget* active = QApplication::activeWindow();
  handBackTo_ = before && before != this && before->isVisible() ? before
                : owner_ && owner_->isVisible()                 ? owner_->window()
                                                                : nullptr;
  handBackTries_ = 0;
  handBackArrived_ = false;
  if (!handBackTo_) return;
  if (!active || active == this) {
    RequestHandBack();
  } else if (active != handBackTo_) {
    handBackTo_.clear();
  } else {
    // The keyboard looks back already, but the platform may still deliver
    // the box's own activation late; FocusWindowChanged catches it.
    handBackArrived_ = true;
  }
}

void TFormWaitR::RequestHandBack() {
  // Bounded: a platform that keeps taking the keyboard away is not fought.
  if (!handBackTo_ || ++handBackTries_ > 3) {
    handBackTo_.clear();
    return;
  }
  handBackTo_->activateWindow();
}

void TFormWaitR::FocusWindowChanged(QWindow* now) {
  if (!handBackTo_ || isVisible()) return;
  if (now && now == handBackTo_->windowHandle()) {
    handBackArrived_ = true;  // a late activation of the box may still follow
  } else if (now == windowHandle() && now) {
    RequestHandBack();
  } else if (!now && !handBackArrived_) {
    RequestHandBack();  // the box's hiding left no window with the keyboard
  } else {
    handBackTo_.clear();  // the user turned to another window or program
  }
}

void TFormWaitR::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && cancel_) {
    Cancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

TransferResult TFormWaitR::ShowModal() { return ShowModalCancellable({}); }

TransferResult TFormWaitR::ShowModalCancellable(const std::function<void()>& cancel) {
  if (!flags_ || loop_) return TransferResult::Failure;  // no transfer can be waited for
  cancel_ = cancel;
  ShowCancel(static_cast<bool>(cancel_));
  CentreOnOwner();
  QEventLoop loop;
  loop_ = &loop;
  result_ = TransferResult::Failure;
  // The first look is immediate: a transfer may already have ended (a busy
  // link, say), and a file read must not flash the box.
  const bool fromFile = flags_->ReadFromFile.load(std::memory_order_acquire);
  const QPointer<QWidget> before = QApplication::activeWindow();
  const bool shown = !flags_->TransferDone.load(std::memory_order_acquire) && !fromFile;
  loopEnding_ = false;
  shownInLoop_ = shown;
  if (shown) {
    handBackTo_.clear();
    show();
    raise();
    activateWindow();
  }
  QMetaObject::invokeMethod(this, [this] { CheckDone(); }, Qt::QueuedConnection);
  loop.exec();
  hide();
  if (shownInLoop_) HandBackKeyboard(before);
  loop_ = nullptr;
  cancel_ = nullptr;
  ShowCancel(false);
  return result_;
}
