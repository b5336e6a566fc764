// The texts of the report's lines: a group's heading and figures, its
// months, its bookings, the groups' total and the phases never booked.
#include <QLocale>
#include <array>

#include "engine/category_texts.h"
#include "engine/group_totals.h"
#include "engine/monthly_trend.h"
#include "engine/presentation/grid_column.h"
#include "engine/time_buckets.h"
#include "engine/unbooked_phases.h"
#include "engine/value_helpers.h"
#include "output/report/report_layout.h"
#include "output/report/report_pages.h"

namespace output {
namespace report_layout {

QString LocalFigure(const std::string& text) {
  const QLocale locale;
  const char group = locale.groupSeparator().isEmpty() ? ',' : locale.groupSeparator().at(0).toLatin1();
  const char point = locale.decimalPoint().isEmpty() ? '.' : locale.decimalPoint().at(0).toLatin1();
  return QString::fromStdString(engine::LocalizedFigure(text, group != 0 ? group : ',', point != 0 ? point : '.'));
}

QString Text(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return {};
  if (v.IsDate()) {
    const host::DateTime d = v.Date();
    return QString("%1/%2/%3").arg(d.Day(), 2, 10, QChar('0')).arg(d.Month(), 2, 10, QChar('0')).arg(d.Year());
  }
  if (v.IsNumber()) return QString::fromStdString(v.ToDecimal().Normalized().ToString());
  return QString::fromStdString(host::RTrim(v.JoinedText()));
}

}  // namespace report_layout

std::vector<Line> ReportPages::Impl::GroupLines(int64_t g) const {
  const auto tr = p.translate;
  const size_t at = static_cast<size_t>(g);
  const auto value = [&](const std::string& field) {
    return head->ValueAt(at, static_cast<size_t>(head->FieldIndex(field)));
  };
  std::vector<Line> lines;
  QStringList heading;
  for (const Part* part : parts) {
    const QString code = Text(value(part->field));
    if (code.isEmpty()) {
      // A grouping dimension without a value says so, as the results form's
      // label row does ("Fase (nessuno)"): left out, the group would read
      // as the total of the dimensions before it. A part of a dimension
      // (an order's n., a phase's seq.) goes with it; a blank variant is the
      // article's own and says nothing.
      const bool dimension = part->description != nullptr || std::string_view(part->field) == "CodiceOrdine";
      if (p.grouping_fields && dimension) {
        heading << tr(part->caption) + " " + tr("(nessuno)");
      }
      continue;
    }
    QString text = tr(part->caption) + " " + code;
    if (part->description != nullptr) {
      const QString description = Text(value(part->description));
      if (!description.isEmpty()) text += " " + description;
    }
    heading << text;
  }
  QString title = heading.isEmpty() ? tr("Gruppo") + " " + Text(value("IDGruppo")) : heading.join("   ");
  // The figures read as everywhere else (the terminal table, the results
  // form): from the record's unit values, so a category without plan still
  // shows what was booked.
  std::array<Variant, 7> planned, booked;
  for (size_t i = 0; i < 7; ++i) {
    const std::string s = kPrintCategories[i].print_suffix;
    engine::ValoriCategoria planned_values;
    planned_values.OREPREV = value("OrePreviste" + s);
    planned_values.MINPREV = value("MinPrevisti" + s);
    planned_values.SECPREV = value("SecPrevisti" + s);
    engine::ValoriCategoria booked_values;
    booked_values.OREPREV = value("OreVersate" + s);
    booked_values.MINPREV = value("MinVersati" + s);
    booked_values.SECPREV = value("SecVersati" + s);
    planned[i] = engine::PlannedSeconds(planned_values, p.unit);
    booked[i] = engine::PlannedSeconds(booked_values, p.unit);
  }
  // The group's band marker from its total, as the table shows it.
  lines.push_back({Line::GroupHeading, {BandMarker(planned[0], booked[0]) + title}});
  lines.push_back(CategoryHeader(tr("Categoria")));
  for (size_t i = 0; i < 7; ++i) lines.push_back(CategoryRow(i, planned[i], booked[i]));
  if (MonthsOf(g) > 0) {
    lines.push_back({Line::SubHeading, {tr("Andamento")}});
    const auto& positions = month_slices.of_slice[months_of_group[at]];
    Line chart{Line::TrendChart, {}};
    for (const uint32_t position : positions) chart.chart.push_back(MonthPoint(position));
    lines.push_back(std::move(chart));
    lines.push_back(CategoryHeader(tr("Mese")));
    for (const uint32_t position : positions) lines.push_back(MonthLine(position));
  }
  if (BookingsOf(g) > 0) {
    lines.push_back({Line::BookingHeader,
                     {tr("Data reg."), tr("Dipendente"), tr("Macchina"), tr("Fase"), tr("Tipo ora"), tr("Quantità"),
                      tr("Tempo versato")}});
  }
  return lines;
}

QString ReportPages::Impl::BandMarker(const Variant& planned, const Variant& booked) const {
  if (p.tolerance <= 0) return {};
  const int side = engine::FiguresSide(planned, booked, p.tolerance);
  return side == 0 ? QString() : QString::fromUtf8(side > 0 ? "▲ " : "▼ ");
}

Line ReportPages::Impl::CategoryRow(size_t category, const Variant& planned, const Variant& booked) const {
  const engine::FigureTexts t = engine::FigureTextsOf(planned, booked, p.unit);
  const QString gap = LocalFigure(t.gap);
  // A gap % beyond the band marked as on screen and in the months' table
  // (time booked without plan: the marker alone).
  Line row{Line::TableRow,
           {p.translate(std::string(engine::kCategoryNames[category].caption)), LocalFigure(t.planned),
            LocalFigure(t.booked), gap, (BandMarker(planned, booked) + LocalFigure(t.percent)).trimmed()}};
  row.negative = gap.startsWith('-');
  if (p.tolerance > 0) row.band_side = engine::FiguresSide(planned, booked, p.tolerance);
  return row;
}

std::vector<Line> ReportPages::Impl::TotalLines() const {
  const auto tr = p.translate;
  const auto& totals = *p.totals;
  std::vector<Line> lines;
  lines.push_back(
      {Line::GroupHeading,
       {BandMarker(totals[0].planned, totals[0].booked) + tr("Totale") + QString::fromUtf8(" \u2014 ") +
        (groups == 1 ? tr("1 gruppo") : QLocale().toString(static_cast<qulonglong>(groups)) + " " + tr("gruppi"))}});
  lines.push_back(CategoryHeader(tr("Categoria")));
  for (size_t i = 0; i < totals.size(); ++i) lines.push_back(CategoryRow(i, totals[i].planned, totals[i].booked));
  return lines;
}

TrendPoint ReportPages::Impl::MonthPoint(size_t position) const {
  const auto value = [&](const char* field) {
    const int i = months->FieldIndex(field);
    return i < 0 ? Variant() : months->ValueAt(position, static_cast<size_t>(i));
  };
  // The time axis in the run's unit: hours for both hour units.
  const double per = p.unit == engine::kMinutiDecimali ? 60.0 : p.unit == engine::kSecondiDecimali ? 1.0 : 3600.0;
  const auto number = [&](const char* field) {
    const Variant v = value(field);
    return v.IsNull() || v.IsEmpty() ? 0.0 : v.ToDecimal().ToDouble();
  };
  TrendPoint point;
  point.month = QString::fromStdString(
      engine::TimeBucketText(engine::kMonthColumn, Text(value("MESE")).toStdString(), p.language));
  point.planned = number("PREV_SEC") / per;
  point.booked = number("VERS_SEC") / per;
  const Variant percent = value("SCOSTPERC");
  if (!percent.IsNull() && !percent.IsEmpty()) point.percent = percent.ToDecimal().ToDouble();
  return point;
}

Line ReportPages::Impl::MonthLine(size_t position) const {
  const auto value = [&](const char* field) {
    const int i = months->FieldIndex(field);
    return i < 0 ? Variant() : months->ValueAt(position, static_cast<size_t>(i));
  };
  // The gap % beyond the band marked as the group headings are (±10 %
  // without a tolerance).
  const double tolerance = p.tolerance > 0 ? p.tolerance : engine::kTrendTolerancePercent;
  const Variant percent = value("SCOSTPERC");
  QString percent_text;
  int side = 0;
  if (!percent.IsNull() && !percent.IsEmpty()) {
    const std::string fixed = percent.ToDecimal().ToFixed(2);
    percent_text = LocalFigure(fixed);
    side = engine::ToleranceSide(fixed, tolerance);
    if (side != 0) percent_text = QString::fromUtf8(side > 0 ? "▲ " : "▼ ") + percent_text;
  }
  const QString gap = LocalFigure(Text(value("SCOST")).toStdString());
  Line row{Line::TableRow,
           {QString::fromStdString(
                engine::TimeBucketText(engine::kMonthColumn, Text(value("MESE")).toStdString(), p.language)),
            LocalFigure(Text(value("PREVISTO")).toStdString()), LocalFigure(Text(value("VERSATO")).toStdString()), gap,
            percent_text}};
  row.negative = gap.startsWith('-');
  row.band_side = side;
  return row;
}

Line ReportPages::Impl::SectionLine(size_t k) const {
  const auto tr = p.translate;
  if (k == 0) return {Line::GroupHeading, {tr(engine::kUnbookedTitle)}};
  if (unbooked->RecordCount() == 0) return {Line::ReportInfo, {tr("Nessuna fase senza versamenti")}};
  if (k == 1) {
    Line header{Line::UnbookedHeader, {}};
    for (const auto& column : engine::kUnbookedColumns) header.cells << tr(column.caption);
    return header;
  }
  Line row{Line::UnbookedRow, {}};
  for (const auto& column : engine::kUnbookedColumns) {
    const int i = unbooked->FieldIndex(column.field);
    const QString text = i < 0 ? QString() : Text(unbooked->ValueAt(k - 2, static_cast<size_t>(i)));
    const std::string_view field = column.field;
    row.cells << (field == "OMSPREV"                     ? LocalFigure(text.toStdString())
                  : field == "CHIUSA" && !text.isEmpty() ? tr(text.toStdString())
                                                         : text);
  }
  return row;
}

Line ReportPages::Impl::BookingLine(int64_t g, size_t booking) const {
  const size_t position = slices.of_slice[slice_of_group[static_cast<size_t>(g)]][booking];
  const auto value = [&](size_t i) {
    return booking_fields[i] < 0 ? Variant() : bookings->ValueAt(position, static_cast<size_t>(booking_fields[i]));
  };
  const Variant kind = value(4);
  const int k = kind.IsNull() ? -1 : engine::ValoreNumerico(kind).ToInt32();
  return {Line::BookingRow,
          {Text(value(0)), Text(value(1)), Text(value(2)), Text(value(3)),
           k >= 0 && k <= 2 ? p.translate(kKinds[k]) : Text(kind), Text(value(5)),
           LocalFigure(Text(value(6)).toStdString())}};
}

}  // namespace output
