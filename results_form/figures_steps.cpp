// The groups' figures worked out a slice at a time after the form opens,
// while it is used: the grid repainted once a second as they come, the
// totals row and the top row of a sorted grid once they are all in.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include "engine/group_figures.h"
#include "results_form/booking_record_filter.h"
#include "results_form/category_model.h"
#include "results_form/frmpd_mavanzordlav.h"
#include "results_form/grid_definition.h"
#include "results_form/recordset_model.h"
#include "results_form/trend_view.h"

namespace results_form {

void FRMPD_MAVANZORDLAV::StepFigures() {
  if (!figures_ || !window_ || window_->closing) {
    if (figures_timer_ != nullptr) figures_timer_->stop();
    return;
  }
  try {
    // About 40 ms of work, then the events queued meanwhile.
    QElapsedTimer slice;
    slice.start();
    bool done = false;
    while (!done && slice.elapsed() < 40) done = figures_->Step(16);
    if (done) {
      figures_timer_->stop();
      if (!run_totals_) run_totals_ = figures_->AllBookings();
      if (booking_filter_) booking_filter_->StartIndex();
    }
    host::ReportStatus(*this, Run()->TakeStatus());
    // A repaint of the grid costs as much as a slice of figures: once a
    // second is enough to see them come.
    static constexpr qint64 kRefresh = 1000;  // ms between repaints of the grid while computing
    if (done || !last_refresh_.isValid() || last_refresh_.elapsed() > kRefresh) {
      last_refresh_.start();
      if (groups_model_ != nullptr) groups_model_->FiguresChanged();
      if (!figure_widths_set_ || done) {
        // Sized to their content once the first figures are there.
        for (int c = 0; groups_model_ != nullptr && c < groups_model_->columnCount(); ++c) {
          const auto& field = groups_model_->Columns()[static_cast<size_t>(c)].field;
          if (field.rfind("FIG_", 0) == 0 && !grd_vers_->isColumnHidden(c) && !figure_widths_set_) {
            grd_vers_->resizeColumnToContents(c);
          }
        }
        figure_widths_set_ = true;
        // The fields beside the grouping read "(vari)" or their value only now.
        if (done) WidenToCaptions(grd_vers_, true);
      }
      if (outside_only_->isChecked()) {
        ApplyRowFilter();
      } else if (done) {
        SumShownTotals();  // a search typed while the figures came
      }
      UpdateTotalsRow();
      if (done) OpenOnTheTopRow();
    }
  } catch (...) {
    figures_timer_->stop();
    if (booking_filter_) booking_filter_->StartIndex();
    host::ReportCurrentError(*this, "TempiPreventivi");
  }
}

bool FRMPD_MAVANZORDLAV::FiguresDone() const { return !figures_ || (figures_->Done() && run_totals_.has_value()); }

bool FRMPD_MAVANZORDLAV::BookingLookUpReady() const { return !booking_filter_ || booking_filter_->IndexReady(); }

void FRMPD_MAVANZORDLAV::OpenOnTheTopRow() {
  if (groups_model_ == nullptr || groups_model_->Shown() == 0 || !RSTempiVer()) return;
  // Still on the group the results opened on: nobody chose one meanwhile.
  if (RSTempiVer()->AbsolutePosition() != 1) return;
  const size_t top = groups_model_->PositionOf(0);
  if (top == 0) return;
  RSTempiVer()->SetAbsolutePosition(static_cast<int64_t>(top) + 1);
  grd_vers_->scrollToTop();
}

void FRMPD_MAVANZORDLAV::FinishFigures() {
  while (figures_ && figures_timer_ != nullptr && figures_timer_->isActive()) StepFigures();
}

}  // namespace results_form
