#include "results_form/height_loan.h"

#include <QSplitter>
#include <QTabWidget>
#include <algorithm>

namespace results_form {

HeightLoan::HeightLoan(QSplitter* splitter, QTabWidget* tabs, int row_height)
    : QObject(splitter), splitter_(splitter), row_height_(row_height) {
  QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int tab) { TabChanged(tab); });
  QObject::connect(splitter, &QSplitter::splitterMoved, this, [this] { lent_ = 0; });
}

void HeightLoan::TabChanged(int tab) {
  QList<int> sizes = splitter_->sizes();
  if (sizes.size() < 2) return;
  int change = 0;
  if (tab != 0 && lent_ == 0) {
    change = std::min(row_height_ * 16 - sizes.back(), sizes.front() - row_height_ * 6);
    if (change <= 0) return;
    lent_ = change;
  } else if (tab == 0 && lent_ > 0) {
    change = -lent_;
    lent_ = 0;
  } else {
    return;
  }
  sizes.front() -= change;
  sizes.back() += change;
  splitter_->setSizes(sizes);
}

}  // namespace results_form
