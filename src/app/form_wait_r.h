#pragma once
// FormWaitR: the borderless red "Čakajte prosím" box. ShowModal() holds the
// user-interface thread (input to the windows blocked, events still running)
// until the worker sets TransferDone, and returns the outcome. It closes on
// the worker's report (TransferFlags::listener), not on a timer. While a read
// takes its data from a file the box hides itself so that the file dialog
// can be used. A job that can be stopped shows a "Zrušiť" button below the
// text (Escape does the same).
#include <QPointer>
#include <QWidget>
#include <functional>

#include "transfer/transfer_flags.h"
#include "transfer/wait_box.h"

class QEventLoop;
class QPushButton;
class QWindow;

class TFormWaitR : public QWidget, public WaitBox, public DoneListener {
  Q_OBJECT
 public:
  explicit TFormWaitR(QWidget* owner = nullptr);

  // The flags of the device core, which is built after the box (the box is
  // handed to it as its done listener); the box reads the outcome there.
  void SetFlags(TransferFlags* flags);

  TransferResult ShowModal() override;
  TransferResult ShowModalCancellable(const std::function<void()>& cancel) override;
  void Show() override;

  // DoneListener (any thread): posts a look at the flags to this box.
  void TransferFinished() override;

  // "Zrušiť": shown only while a job that can be stopped runs.
  QPushButton* cancelButton() const { return cancelButton_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CentreOnOwner();
  void CheckDone();
  void Cancel();
  void ShowCancel(bool shown);
  void HandBackKeyboard(QWidget* before);
  void RequestHandBack();
  void FocusWindowChanged(QWindow* now);
  QPointer<QWidget> owner_;
  TransferFlags* flags_ = nullptr;
  QEventLoop* loop_ = nullptr;  // the running modal loop
  bool loopEnding_ = false;     // told to end; still unwinding
  bool shownInLoop_ = false;    // the box was on screen during this wait
  TransferResult result_ = TransferResult::Failure;
  std::function<void()> cancel_;
  QPushButton* cancelButton_ = nullptr;
  // The window the keyboard goes back to after the box closed, until it has it.
  QPointer<QWidget> handBackTo_;
  int handBackTries_ = 0;
  bool handBackArrived_ = false;
};
