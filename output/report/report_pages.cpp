// The report's layout: which lines each group has, and where the pages
// break between them.
#include "output/report/report_pages.h"

#include <algorithm>

#include "engine/time_unit.h"
#include "output/report/report_layout.h"

namespace output {
namespace report_layout {

Fonts ReportFonts() {
  Fonts fonts;
  // Sizes in points, given as pixels of the painter's point-sized unit.
  const auto font = [](int points, bool bold) {
    QFont f("DejaVu Sans");
    f.setPixelSize(points);
    f.setBold(bold);
    // No ligatures: a text copied or searched in the PDF reads as printed
    // ("Officine", not its "ffi" glyph).
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
  };
  fonts.body = font(8, false);
  fonts.small = font(7, false);
  fonts.heading = font(9, true);
  fonts.title = font(14, true);
  return fonts;
}

double HeightOf(Line::Kind kind, const Fonts& f) {
  const auto h = [](const QFont& font) { return font.pixelSize() * kLineSpacing; };
  switch (kind) {
    case Line::ReportTitle: return h(f.title) * 1.6;
    case Line::GroupHeading: return h(f.heading) * 1.5;
    case Line::Gap: return h(f.body) * 0.8;
    case Line::UnbookedHeader: return h(f.small) * 2.4;  // captions of two lines
    case Line::TrendChart: return h(f.body) * 14;
    default: return h(f.body) * 1.25;
  }
}

}  // namespace report_layout

ReportPages::ReportPages(const PrintRecords& records, const ReportParameters& parameters, bool complete)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.p = parameters;
  const auto tr = m.p.translate;
  if (m.p.report_header) {
    m.header.push_back({Line::ReportTitle, {ShortenedTitle(m.p.titolo)}});
    m.header.push_back(
        {Line::ReportInfo, {tr("Ditta") + ": " + m.p.ditta + (m.p.desditta.isEmpty() ? "" : " - " + m.p.desditta)}});
    if (!m.p.eseg.isEmpty()) m.header.push_back({Line::ReportInfo, {tr("Eseguito da") + ": " + m.p.eseg}});
    if (!m.p.dest.isEmpty()) m.header.push_back({Line::ReportInfo, {tr("Destinazione") + ": " + m.p.dest}});
    if (!m.p.note.isEmpty()) m.header.push_back({Line::ReportInfo, {tr("Note") + ": " + m.p.note}});
    // What the report covers and in which unit its figures read.
    if (!m.p.conditions.isEmpty()) m.header.push_back({Line::ReportInfo, {tr("Condizioni") + ": " + m.p.conditions}});
    const auto unit = static_cast<size_t>(m.p.unit);
    QString mode = tr("Modalità tempo") + ": ";
    if (unit < engine::kTipoTempoCaptions.size()) mode += QString::fromStdString(std::string(engine::kTipoTempoCaptions[unit]));
    if (m.p.exclude_wait) mode += "; " + tr("Escludi tempi attesa");
    if (m.p.exclude_queue) mode += "; " + tr("Escludi tempi coda");
    m.header.push_back({Line::ReportInfo, {mode}});
    m.header.push_back({Line::Gap, {}});
  }
  if (records.RSStampa) {
    m.head = records.RSStampa->Clone();
    m.head_id = m.head->FieldIndex("IDTESTATA");
  }
  if (m.head && records.RSReportDett && m.p.bookings) {
    m.bookings = records.RSReportDett->Clone();
    m.bookings->SetFilter("");
    m.booking_id = m.bookings->FieldIndex("IDTESTATA");
    for (const char* name : kBookingFields) m.booking_fields.push_back(m.bookings->FieldIndex(name));
  }
  // The optional sections come whole before the pages: their records are
  // sorted into the groups once, their texts read when a page is drawn.
  if (m.head && m.p.trend && records.RSAndamento) {
    m.months = records.RSAndamento->Clone();
    m.months->SetFilter("");
    m.head_group = m.head->FieldIndex("IDGruppo");
    // All there already, while the groups may still be coming.
    m.month_slices.Take(*m.months, m.months->FieldIndex("IDGRUPPO"), true);
  }
  if (m.p.unbooked && records.RSFasiNonVersate) {
    m.unbooked = records.RSFasiNonVersate->Clone();
    m.unbooked->SetFilter("");
  }
  for (const Part& part : kParts) {
    const bool grouping =
        !m.p.grouping_fields ||
        std::any_of(m.p.grouping_fields->begin(), m.p.grouping_fields->end(),
                    [&](const std::string& f) { return host::UpperAscii(f) == host::UpperAscii(part.source); });
    // Without the run's grouping, the pairs of old (no seq., dates or sub-parts).
    const bool old_pair = std::string_view(part.caption) != "seq." && std::string_view(part.caption) != "sez." &&
                          std::string_view(part.caption) != "del" && part.field != std::string_view("DataConsegna") &&
                          part.field != std::string_view("DataInizioLav") &&
                          part.field != std::string_view("SottoProgetto") &&
                          part.field != std::string_view("SottoCommessa");
    if (m.p.grouping_fields ? grouping : old_pair) m.parts.push_back(&part);
  }
  const QRectF paint_rect = PageLayout().paintRect(QPageLayout::Point);
  m.width = paint_rect.width();
  m.height = paint_rect.height();
  m.body = m.f.body.pixelSize() * kLineSpacing;
  const double header_height = m.body * 2.2;
  const double footer_height = m.body * 2;
  m.top = header_height;
  m.bottom = m.height - footer_height;
  m.y = m.top;
  m.pages.push_back({});
  Extend(complete);
}

int ReportPages::Extend(bool complete) {
  Impl& m = *impl_;
  if (m.complete) return Count();
  const int changed = Count() - 1;  // the last page may take more lines
  // The report header first, then the groups that came since.
  const int64_t from = m.header_laid ? static_cast<int64_t>(m.groups) : -1;
  m.header_laid = true;
  m.TakeNew();
  m.Layout(from, static_cast<int64_t>(m.groups));
  if (complete && m.p.totals && m.head) {
    m.total_laid = true;
    m.Layout(static_cast<int64_t>(m.groups), static_cast<int64_t>(m.groups) + 1);
  }
  if (complete && m.unbooked) {
    m.section_laid = true;
    m.Layout(m.SectionAt(), m.SectionAt() + 1);
  }
  m.complete = complete;
  return complete ? 0 : changed;  // complete: every footer gets its count
}

bool ReportPages::Complete() const { return impl_->complete; }

void ReportPages::Impl::TakeNew() {
  if (!head) return;
  size_t now = head->RecordCount();
  if (p.max_groups != 0) now = std::min(now, p.max_groups);
  // Each group number its slice: a group lists the bookings of its number.
  for (size_t g = groups; g < now; ++g) {
    slice_of_group.push_back(bookings ? slices.Of(head->ValueAt(g, static_cast<size_t>(head_id))) : kNoBookings);
    // A group's months go by its number in the run (IDGRUPPO).
    months_of_group.push_back(months && head_group >= 0
                                  ? month_slices.Of(head->ValueAt(g, static_cast<size_t>(head_group)))
                                  : kNoBookings);
  }
  groups = now;
  if (bookings) slices.Take(*bookings, booking_id);
}

ReportPages::~ReportPages() = default;

int ReportPages::Count() const { return static_cast<int>(impl_->pages.size()); }

QPageLayout ReportPages::PageLayout() {
  return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                     QPageLayout::Millimeter);
}

void ReportPages::Impl::Layout(int64_t from, int64_t to) {
  const double table_header = HeightOf(Line::TableHeader, f);
  for (int64_t g = from; g < to; ++g) {
    const size_t lines = LinesOf(g);
    for (size_t k = 0; k < lines; ++k) {
      const Line::Kind kind = KindOf(g, k);
      const double line_height = HeightOf(kind, f);
      // A group heading keeps its table on the same page, a title its
      // chart (the months' title) or its header and first row.
      const bool chart_follows = kind == Line::SubHeading && k + 1 < lines && KindOf(g, k + 1) == Line::TrendChart;
      const double needed = kind == Line::GroupHeading ? line_height + table_header * 9
                            : chart_follows            ? line_height + HeightOf(Line::TrendChart, f)
                            : kind == Line::SubHeading ? line_height + table_header * 2
                                                       : line_height;
      if (y + needed > bottom && y > top) {
        pages.push_back({});
        first_pending = true;
        y = top;
        if (kind == Line::Gap) continue;  // a gap never opens a page
      }
      if (first_pending) {
        pages.back().first = {g, k};
        first_pending = false;
        if (pages.size() > 1) y += CarriedHeight(g, CarriedAt(g, k));
      }
      ++pages.back().lines;
      y += line_height;
    }
  }
}

}  // namespace output
