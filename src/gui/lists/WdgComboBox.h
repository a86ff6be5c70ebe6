// A drop-down combo box: a skinned field showing the selected text and a drop button that opens
// a WdgListBox below the field.
//
// The open list is a sibling of the combo (so it can reach below it) and the combo registers as
// its parent's PopupOwner while the list is open. The parent then tells the combo of every press
// under it:
//
//   press on                 | effect
//   -------------------------+------------------------------------------------------------------
//   the drop button          | toggles the list (no commit)
//   the open list's bar      | scrolls the list (it stays open, no commit)
//   an item of the open list | the list picks the hovered item, then the combo closes the list
//                            | and commits that index (OnChange)
//   anywhere else under the  | closes the list and commits the unchanged index (OnChange)
//   parent, or another combo |
//   opening                  |
#pragma once

#include "gui/lists/WdgListBox.h"
#include "gui/widgets/GsWidget.h"
#include "gui/widgets/WdgButton.h"

namespace gs {

class WdgComboBox : public GsWidget {
 public:
  // Loads the field picture and builds the drop button; the combo takes the field picture's size.
  WdgComboBox();
  ~WdgComboBox() override;

  WdgListItems& Items() { return list_->Items(); }
  int ItemIndex() const { return list_->ItemIndex(); }
  // Selects item `index` (-1 for none), repaints and fires OnChange.
  void SetItemIndex(int index);

  WdgButton& DropButton() { return *dropButton_; }
  WdgListBox& List() { return *list_; }
  bool DroppedDown() const { return list_->Visible(); }
  void OpenDropDown();
  void CloseDropDown();

  // The list follows the combo into its new parent.
  void SetParent(GsWidget* parent) override;
  // The drop button follows.
  void SetEnabled(bool enabled) override;
  // Called by the parent for every press under it while this combo is its PopupOwner: anything
  // but a press on the combo itself closes the open list and commits the list's index.
  void NotifyPress(GsWidget* pressed) override;

  NotifyEvent OnChange;

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  TBitmap background_;
  WdgButton* dropButton_;  // our child
  WdgListBox* list_;       // our sibling while we have a parent (the parent owns it), else ours
  GsWidget* listParent_ = nullptr;  // the parent we gave the list
};

}  // namespace gs
