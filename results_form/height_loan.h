// The height a tab of charts or lists borrows from the groups: while a tab
// other than the first shows in `tabs`, the last pane of `splitter` takes
// from its first pane what it needs (16 rows of `row_height`, the first
// pane keeping 6), and the first tab gives it back. Once the user moves the
// splitter, nothing is given back: where they put it stays.
//
// The splitter and the tab widget must outlive the object (it is theirs:
// made with one of them as its parent).
#pragma once

#include <QObject>

class QSplitter;
class QTabWidget;

namespace results_form {

class HeightLoan : public QObject {
 public:
  HeightLoan(QSplitter* splitter, QTabWidget* tabs, int row_height);
  // What the last pane holds on loan now (0: nothing).
  [[nodiscard]] int Lent() const { return lent_; }

 private:
  void TabChanged(int tab);
  QSplitter* splitter_;
  int row_height_;
  int lent_ = 0;
};

}  // namespace results_form
