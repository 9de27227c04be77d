#pragma once

// The modal "Čakajte prosím" box: ShowModal() blocks the user-interface
// thread until the transfer started just before ends and returns its
// outcome (1 success, 2 failure). Show() shows it without waiting (exit).
class WaitBox {
 public:
  virtual ~WaitBox() = default;
  virtual int ShowModal() = 0;
  virtual void Show() = 0;
};
