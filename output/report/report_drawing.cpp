// Drawing the report's pages: each page's frame, its lines, and the group
// a page goes on with.
#include <QLocale>
#include <algorithm>

#include "engine/category_texts.h"
#include "engine/monthly_trend.h"
#include "engine/time_unit.h"
#include "output/report/report_layout.h"
#include "output/report/report_pages.h"

namespace output {

void ReportPages::Impl::Frame(QPainter& painter, int number) const {
  painter.setFont(f.small);
  painter.setPen(Qt::black);
  const QString title = ShortenedTitle(p.titolo);
  painter.drawText(QRectF(0, 0, width / 2, body * 1.5), Qt::AlignLeft | Qt::AlignVCenter, title);
  // A grouping of many fields, with how many of its groups print, is wider
  // than the room beside the title: its middle gives way ("…"), not its
  // start or its count, and it never runs under the title.
  const QFontMetrics metrics = painter.fontMetrics();
  const double title_width = std::min<double>(metrics.horizontalAdvance(title), width / 2);
  const int room = static_cast<int>(width - title_width - body);
  painter.drawText(QRectF(0, 0, width, body * 1.5), Qt::AlignRight | Qt::AlignVCenter,
                   metrics.elidedText(p.translate("Raggruppamento") + ": " + p.grouping, Qt::ElideMiddle, room));
  painter.drawLine(QPointF(0, body * 1.6), QPointF(width, body * 1.6));
  painter.drawLine(QPointF(0, bottom + body * 0.3), QPointF(width, bottom + body * 0.3));
  painter.drawText(QRectF(0, bottom + body * 0.4, width / 2, body * 1.4), Qt::AlignLeft | Qt::AlignVCenter,
                   p.print_date);
  painter.drawText(QRectF(width / 2, bottom + body * 0.4, width / 2, body * 1.4), Qt::AlignRight | Qt::AlignVCenter,
                   complete ? p.translate("Pagina") + QString(" %1 ").arg(number) + p.translate("di") +
                                  QString(" %1").arg(pages.size())
                            : p.translate("Pagina") + QString(" %1").arg(number));
}

void ReportPages::Impl::DrawLine(QPainter& painter, const Line& line, double y) const {
  // Column positions: the category table and the booking table.
  const double w = width;
  const double category_columns[] = {0, w * 0.22, w * 0.36, w * 0.50, w * 0.64, w * 0.74};
  const double booking_columns[] = {w * 0.02, w * 0.14, w * 0.28, w * 0.42, w * 0.52, w * 0.66, w * 0.78, w * 0.92};
  // Order, section, number, line, article, seq., phase, description,
  // department, machine, source, planned, order state, closed.
  const double unbooked_columns[] = {0,        w * 0.07, w * 0.11, w * 0.17, w * 0.21, w * 0.32, w * 0.37, w * 0.42,
                                     w * 0.60, w * 0.67, w * 0.75, w * 0.80, w * 0.87, w * 0.94, w};
  const double line_height = HeightOf(line.kind, f);
  painter.setPen(Qt::black);
  switch (line.kind) {
    case Line::ReportTitle:
      painter.setFont(f.title);
      painter.drawText(QRectF(0, y, w, line_height), Qt::AlignLeft | Qt::AlignVCenter, line.cells[0]);
      break;
    case Line::ReportInfo:
      painter.setFont(f.body);
      // Many conditions give way at their end, within the page.
      painter.drawText(QRectF(0, y, w, line_height), Qt::AlignLeft | Qt::AlignVCenter,
                       painter.fontMetrics().elidedText(line.cells[0], Qt::ElideRight, static_cast<int>(w)));
      break;
    case Line::SubHeading: {
      QFont font = f.body;
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(QRectF(0, y, w, line_height), Qt::AlignLeft | Qt::AlignVCenter, line.cells[0]);
      break;
    }
    case Line::UnbookedHeader:
    case Line::UnbookedRow: {
      QFont font = f.small;
      font.setBold(line.kind == Line::UnbookedHeader);
      painter.setFont(font);
      const size_t columns = std::size(unbooked_columns);
      for (size_t c = 0; c + 1 < columns && c < static_cast<size_t>(line.cells.size()); ++c) {
        const QRectF cell(unbooked_columns[c], y, unbooked_columns[c + 1] - unbooked_columns[c] - body * 0.5,
                          line_height);
        const bool number = c == 2 || c == 3 || c == 5 || c == 11 || c == 12;
        const int align = (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        if (line.kind == Line::UnbookedHeader) {
          painter.drawText(cell, align | Qt::TextWordWrap, line.cells[static_cast<int>(c)]);
        } else {
          painter.drawText(cell, align,
                           painter.fontMetrics().elidedText(line.cells[static_cast<int>(c)], Qt::ElideRight,
                                                            static_cast<int>(cell.width())));
        }
      }
      if (line.kind == Line::UnbookedHeader) painter.drawLine(QPointF(0, y + line_height), QPointF(w, y + line_height));
      break;
    }
    case Line::GroupHeading:
      painter.setFont(f.heading);
      painter.fillRect(QRectF(0, y, w, line_height), QColor(232, 236, 242));
      painter.drawText(QRectF(body * 0.3, y, w, line_height), Qt::AlignLeft | Qt::AlignVCenter, line.cells[0]);
      break;
    case Line::TableHeader:
    case Line::TableRow: {
      QFont font = f.body;
      font.setBold(line.kind == Line::TableHeader);
      painter.setFont(font);
      const size_t columns = std::size(category_columns);
      for (size_t c = 0; c + 1 < columns && c < static_cast<size_t>(line.cells.size()); ++c) {
        const QRectF cell(category_columns[c] + body * 0.3, y,
                          category_columns[c + 1] - category_columns[c] - body * 0.6, line_height);
        if (line.kind == Line::TableRow && c >= 3 && line.negative) painter.setPen(QColor(160, 30, 30));
        if (const engine::BandColour* band = engine::BandColourOf(line.band_side); band != nullptr && c == 4) {
          painter.fillRect(QRectF(category_columns[c], y, category_columns[c + 1] - category_columns[c], line_height),
                           QColor(band->red, band->green, band->blue));
          const engine::BandColour text = engine::kBandTextColour;
          painter.setPen(QColor(text.red, text.green, text.blue));
        }
        painter.drawText(cell, (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                         line.cells[static_cast<int>(c)]);
        painter.setPen(Qt::black);
      }
      if (line.kind == Line::TableHeader) {
        painter.drawLine(QPointF(0, y + line_height), QPointF(category_columns[columns - 1], y + line_height));
      }
      break;
    }
    case Line::BookingHeader:
    case Line::BookingRow: {
      QFont font = f.small;
      font.setBold(line.kind == Line::BookingHeader);
      painter.setFont(font);
      const size_t columns = std::size(booking_columns);
      for (size_t c = 0; c + 1 < columns && c < static_cast<size_t>(line.cells.size()); ++c) {
        const QRectF cell(booking_columns[c], y, booking_columns[c + 1] - booking_columns[c] - body * 0.5, line_height);
        painter.drawText(cell, (c >= 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         line.cells[static_cast<int>(c)]);
      }
      break;
    }
    case Line::TrendChart: {
      // Beside the figures' table, as wide as it, a little in from the lines.
      painter.setFont(f.small);
      const double tolerance = p.tolerance > 0 ? p.tolerance : engine::kTrendTolerancePercent;
      const auto tr = p.translate;
      const TrendChartTexts texts{
          tr("Previsto"), tr("Versato"), tr("Scost. %"),
          tr("Tolleranza") + QString::fromUtf8(" ±") + QLocale().toString(tolerance, 'g', 6) + " %",
          tr(p.unit == engine::kMinutiDecimali    ? "Minuti"
             : p.unit == engine::kSecondiDecimali ? "Secondi"
                                                  : "Ore")};
      DrawTrendChart(painter, QRectF(0, y + body * 0.3, category_columns[5], line_height - body * 0.6), line.chart,
                     texts, tolerance);
      break;
    }
    case Line::Gap: break;
  }
}

double ReportPages::Impl::DrawCarried(QPainter& painter, int64_t g, size_t k, double y) const {
  const Carried carried = CarriedAt(g, k);
  if (!carried.heading) return 0;
  const std::vector<Line> lines = IsSection(g) ? std::vector<Line>{SectionLine(0)} : GroupLines(g);
  const double start = y;
  DrawLine(painter, {Line::SubHeading, {lines[0].cells[0] + " (" + p.translate("segue") + ")"}}, y);
  y += HeightOf(Line::SubHeading, f);
  if (carried.header) {
    const Line header = IsSection(g) ? SectionLine(*carried.header) : lines[*carried.header];
    DrawLine(painter, header, y);
    y += HeightOf(header.kind, f);
  }
  return y - start;
}

void ReportPages::Draw(QPainter& painter, int page) const {
  const Impl& m = *impl_;
  if (page < 0 || page >= Count()) return;
  m.Frame(painter, page + 1);
  const Impl::Page& spread = m.pages[static_cast<size_t>(page)];
  Impl::Pos pos = spread.first;
  std::vector<Line> group_lines;  // the fixed lines of the group being drawn
  int64_t group_lines_of = -2;
  double y = m.top;
  if (page > 0) y += m.DrawCarried(painter, pos.group, pos.line, y);
  for (size_t drawn = 0; drawn < spread.lines; ++drawn) {
    while (pos.line >= m.LinesOf(pos.group)) {
      ++pos.group;
      pos.line = 0;
    }
    const Line::Kind kind = m.KindOf(pos.group, pos.line);
    if (pos.group < 0) {
      m.DrawLine(painter, m.header[pos.line], y);
    } else if (m.IsSection(pos.group)) {
      m.DrawLine(painter, m.SectionLine(pos.line), y);
    } else if (kind == Line::BookingRow) {
      m.DrawLine(painter, m.BookingLine(pos.group, pos.line - m.FixedLinesOf(pos.group) - 1), y);
    } else if (kind != Line::Gap) {
      if (group_lines_of != pos.group) {
        group_lines = m.IsTotal(pos.group) ? m.TotalLines() : m.GroupLines(pos.group);
        group_lines_of = pos.group;
      }
      m.DrawLine(painter, group_lines[pos.line], y);
    }
    y += HeightOf(kind, m.f);
    ++pos.line;
  }
}

int DrawPages(QPagedPaintDevice& device, const ReportPages& pages, int first, int last, const GoingOn& going_on) {
  first = std::max(first, 0);
  last = std::min(last, pages.Count() - 1);
  if (first > last) return 0;
  QPainter painter;
  if (!painter.begin(&device)) return 0;
  // The painter's unit the point (the fonts' pixel sizes are points too),
  // whatever the device's resolution.
  painter.scale(device.logicalDpiX() / 72.0, device.logicalDpiY() / 72.0);
  const size_t total = static_cast<size_t>(last - first + 1);
  int drawn = 0;
  for (int page = first; page <= last; ++page) {
    if (!GoOn(going_on, static_cast<size_t>(drawn), total)) break;
    if (page > first) device.newPage();
    painter.save();
    pages.Draw(painter, page);
    painter.restore();
    ++drawn;
  }
  painter.end();
  return drawn;
}

}  // namespace output
