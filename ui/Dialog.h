// A dialog built from a template of Resources, run by the current back end.
//
// Life: construct with the template id -> DoModal (or Create for a window
// without a modal loop) -> the back end builds the window hidden ->
// OnInitDialog -> the window is shown and runs until EndDialog -> OnDestroy
// -> the window is gone; the object may be destroyed.
//
// Commands: the back end reports a button click with DispatchCommand(id).
// A handler registered with MapClicked runs; without one, id 1 runs OnOK,
// id 2 runs OnCancel, 57670 runs OnHelp. Escape, Alt+F4 and the close box
// arrive at DispatchClose: they are id 2, unless the dialog's own id-2
// button (Close, Cancel) is disabled, when they go to OnCloseWhileBusy
// instead, so a window never goes while it keeps the user from closing it
// (a run under way).
// Link notifications of rich edits go to handlers registered with MapLink.
// Mouse buttons over the dialog itself (and over plain statics, which send
// no notifications) arrive at OnLButtonDown/OnLButtonUp in client pixels.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "devidu/Export.h"
#include "devidu/ui/DialogWindow.h"
#include "devidu/ui/LinkEvent.h"

namespace devidu::ui {

struct DialogTemplate;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdHelp = 57670;

class DEVIDU_EXPORT Dialog {
 public:
  explicit Dialog(int templateId, Dialog* parent = nullptr);
  virtual ~Dialog();
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally; the result given to EndDialog, or -1 when the
  // template is unknown.
  int DoModal();
  // Builds and shows the window without a modal loop (runs OnInitDialog);
  // false when the template is unknown. DestroyWindow closes it.
  bool Create();
  void DestroyWindow();
  void EndDialog(int result);

  int TemplateId() const { return templateId_; }
  // The back end's peer; null while the window does not exist.
  DialogWindow* Window() const { return window_.get(); }
  const DialogTemplate* Template() const;
  BaseUnits DialogBaseUnits() const;

  // Called by the back end.
  void DispatchCommand(int id);
  // Escape, Alt+F4 or the window manager's close: see above.
  void DispatchClose();
  // Returns the handler's result (0 when no handler is mapped).
  long DispatchLink(const LinkEvent& event);
  virtual void OnLButtonDown(Point point);
  virtual void OnLButtonUp(Point point);

  // Controls by id; no-ops while the window does not exist.
  void EnableItem(int id, bool enable);
  bool IsItemEnabled(int id) const;
  void SetItemText(int id, const std::string& text);
  std::string ItemText(int id) const;
  void SetFocusItem(int id);
  int FocusItem() const;
  void SetItemAccessibleName(int id, const std::string& name);
  void CheckItem(int id, bool checked);
  bool IsItemChecked(int id) const;

  // Mouse capture of the dialog.
  void SetCapture();
  void ReleaseCapture();

 protected:
  // Return true to let the framework give the focus to the first tab stop.
  virtual bool OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnHelp();
  // Escape, Alt+F4 or the close box while the id-2 button is disabled: the
  // dialog may offer to stop what it is doing. Default: nothing.
  virtual void OnCloseWhileBusy();
  // The window is about to go.
  virtual void OnDestroy();

  // The message map.
  void MapClicked(int id, std::function<void()> handler);
  void MapLink(int id, std::function<void(const LinkEvent&, long*)> handler);

 private:
  bool BuildWindow();
  void CloseWindow();

  int templateId_;
  Dialog* parent_;
  std::unique_ptr<DialogWindow> window_;
  std::map<int, std::function<void()>> clickHandlers_;
  std::map<int, std::function<void(const LinkEvent&, long*)>> linkHandlers_;
};

}  // namespace devidu::ui
