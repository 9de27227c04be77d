#pragma once

// Enables or disables every control that starts an exchange with the module.
// Implemented by the main window; called on the user-interface thread only.
class LinkControls {
 public:
  virtual ~LinkControls() = default;
  virtual void DisableLinkControls() = 0;
  virtual void EnableLinkControls() = 0;
};
