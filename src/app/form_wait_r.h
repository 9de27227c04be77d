#pragma once
// FormWaitR: the borderless red "Čakajte prosím" box. ShowModal() holds the
// user-interface thread (input to the windows blocked, events still running)
// until the worker sets TransferDone, polling every 200 ms, and returns the
// transfer's outcome. While a read takes its data from a file the box hides
// itself so that the file dialog can be used.
#include <QPointer>
#include <QWidget>

#include "transfer/wait_box.h"

struct TransferFlags;

class TFormWaitR : public QWidget, public WaitBox {
  Q_OBJECT
 public:
  explicit TFormWaitR(QWidget* owner = nullptr);

  // The flags of the data module, which is created after the box.
  void SetFlags(TransferFlags* flags) { flags_ = flags; }
  void SetPollInterval(int ms) { pollMs_ = ms; }

  int ShowModal() override;
  void Show() override;

 private:
  void CentreOnOwner();
  QPointer<QWidget> owner_;
  TransferFlags* flags_ = nullptr;
  int pollMs_ = 200;
  bool inModal_ = false;
};
