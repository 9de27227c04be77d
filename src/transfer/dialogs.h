#pragma once
// Every message box and file dialog the tool shows goes through this
// interface: the application uses Qt's dialogs, tests script the answers.
// Called on the user-interface thread only.
#include <optional>
#include <string>

enum class DialogIcon { Information, Warning, Error, Question };

enum DialogButton : unsigned {
  kOk = 1u << 0,
  kCancel = 1u << 1,
  kYes = 1u << 2,
  kNo = 1u << 3,
  kAbort = 1u << 4,
  kRetry = 1u << 5,
  kIgnore = 1u << 6,
};

// A button set may name the button Enter presses: kYes | kNo | DefaultIs(kNo). Questions before
// an irreversible step name No, so that a stray Enter changes nothing.
constexpr unsigned DefaultIs(DialogButton b) { return static_cast<unsigned>(b) << 16; }
constexpr DialogButton DefaultOf(unsigned buttons) { return static_cast<DialogButton>(buttons >> 16); }
constexpr unsigned ButtonsOf(unsigned buttons) { return buttons & 0xFFFFu; }

struct FileDialogRequest {
  std::string filter;            // "Binarne subory (*.bin *.dat);;Vsetky subory (*)"
  std::string defaultExtension;  // "bin"
  std::string caption;
  bool mustExist = true;         // open dialogs: the path and the file must exist
  // The kind of file ("image", "firmware", ...): the dialog opens in the folder
  // last used for that kind. Empty: no folder is remembered.
  std::string kind;
};

// The binary-file dialogs (image files, code tables): open offers *.bin and
// *.dat, save offers *.bin; both add ".bin" to a name typed without one.
FileDialogRequest BinaryFileOpenRequest(const std::string& kind = "image");
FileDialogRequest BinaryFileSaveRequest(const std::string& kind = "image");

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a modal message box; returns the button pressed (one of buttons).
  // A box that offers No has No as its default: every Yes/No question comes
  // before an irreversible or fiscal step, and a stray Enter must not take it.
  virtual DialogButton message(DialogIcon icon, const std::string& caption, const std::string& text,
                               unsigned buttons) = 0;
  // The same with the box's top-left corner at (left, top) on the screen.
  virtual DialogButton messageAt(DialogIcon icon, const std::string& caption, const std::string& text,
                                 unsigned buttons, int left, int top) {
    (void)left, (void)top;
    return message(icon, caption, text, buttons);
  }
  virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
  // The password dialog, its field empty each time; nullopt when cancelled.
  virtual std::optional<std::string> password() = 0;
};
