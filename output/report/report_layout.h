// The comparison report's lines and the state of its layout, shared by the
// files that lay the pages out (report_pages.cpp), make their lines
// (report_lines.cpp) and draw them (report_drawing.cpp). Private to them:
// nothing else includes it.
#pragma once

#include <QFont>
#include <QPainter>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/recordset/recordset.h"
#include "output/report/comparison_report.h"
#include "output/report/report_pages.h"
#include "output/report/trend_chart.h"

namespace output {
namespace report_layout {

using host::Variant;

// A figure's text with the separators of the print's locale (the
// interface's): the same text as the results form's summary shows.
QString LocalFigure(const std::string& text);

// A value as the report prints it: dates dd/mm/yyyy, numbers as they are,
// texts without trailing blanks; Null and Empty as nothing.
QString Text(const Variant& v);

// One line of the report: what it draws.
struct Line {
  enum Kind {
    ReportTitle,
    ReportInfo,
    GroupHeading,
    SubHeading,
    TableHeader,
    TableRow,
    BookingHeader,
    BookingRow,
    UnbookedHeader,
    UnbookedRow,
    TrendChart,
    Gap
  } kind;
  QStringList cells;
  bool negative = false;
  // A row of figures beyond the tolerance band: its gap % drawn on the
  // band's colour, as the grids and the workbook show it (0: within).
  int band_side = 0;
  std::vector<TrendPoint> chart;  // TrendChart: the group's months
};

struct Fonts {
  QFont title, heading, body, small;
};

Fonts ReportFonts();

// The report is laid out in points (1/72 inch) from the fonts' sizes alone,
// never from a device's font metrics: the preview, the printer and the PDF
// differ in resolution and hinting, and must still break the pages at the
// same lines. DejaVu Sans is 1.164 of its size from ascent to descent.
inline constexpr double kLineSpacing = 1.17;

// The height of a line of `kind`, in points.
double HeightOf(Line::Kind kind, const Fonts& f);

// A heading part: its caption, RSStampa's field, its description's field,
// and the result's field it comes from.
struct Part {
  const char* caption;
  const char* field;
  const char* description;
  const char* source;
};
inline constexpr Part kParts[] = {{"Articolo", "Articolo", "Descrizione articolo", "PD44_CODART_MG66"},
                                  {"Variante", "Variante", nullptr, "PD44_OPZIONE"},
                                  {"Reparto", "Reparto", "DescrizioneReparto", "PD44_CODFORNREP"},
                                  {"Fase", "FaseOrdine", "DescrFaseOrdine", "PD44_CODFASE_PD12"},
                                  {"seq.", "SeqFaseOrdine", nullptr, "PD44_SEQFASE"},
                                  {"Macchina", "Macchina", "DescrizioneMacchina", "PD44_MACCHINA_PD08"},
                                  {"Dipendente", "Dipendente", "DescrizioneDipendente", "PD44_CODDIP_PD06"},
                                  {"Progetto", "Progetto", "DescrizioneProgetto", "PD44_CODPROG_PD14"},
                                  {"Sottoprogetto", "SottoProgetto", nullptr, "PD44_SOTPROG_PD14"},
                                  {"Commessa", "Commessa", "DescrizioneCommessa", "PD44_CODCOMM"},
                                  {"Sottocommessa", "SottoCommessa", nullptr, "PD44_CODSCOM"},
                                  {"Ordine", "CodiceOrdine", nullptr, "DO11_DOCUM_MG36"},
                                  {"n.", "NumeroOrdine", nullptr, "DO11_NUMDOC"},
                                  {"sez.", "SezionaleOrdine", nullptr, "DO11_SEZDOC"},
                                  {"del", "DataOrdine", nullptr, "DO11_DATADOC"},
                                  {"riga", "RigaOrdine", nullptr, "DO30_PROGRIGA"},
                                  {"Data cons.", "DataConsegna", nullptr, "DO31_DATACONS"},
                                  {"Data ini.lav.", "DataInizioLav", nullptr, "DO31_DATAINIZLAV"}};

inline constexpr const char* kKinds[] = {"Lavorazione", "Setup", "Manutenzione"};

// The booking fields a booking line shows, in its order.
inline constexpr const char* kBookingFields[] = {"PD44_DATAREG",      "PD44_CODDIP_PD06", "PD44_MACCHINA_PD08",
                                                 "PD44_CODFASE_PD12", "PD44_INDORA",      "PD44_QTALAV",
                                                 "VERSTOTSEC"};

inline constexpr uint32_t kNoBookings = UINT32_MAX;

// The lines of a group before its months: heading, table header, seven
// categories.
inline constexpr size_t kCategoryLines = 9;

// The positions of the records of each group number in a record set, in
// their order, taken as the record set grows.
struct Slices {
  std::vector<std::vector<uint32_t>> of_slice;
  std::unordered_map<int64_t, uint32_t> slice_of_id;
  size_t seen = 0;

  // The slice of group number `id` (made empty when new).
  uint32_t Of(const Variant& id) {
    if (id.IsNull() || id.IsEmpty() || !id.IsNumber()) return kNoBookings;
    const auto [it, added] =
        slice_of_id.try_emplace(id.ToDecimal().TruncToInt64(), static_cast<uint32_t>(of_slice.size()));
    if (added) of_slice.emplace_back();
    return it->second;
  }
  // The records added to `rs` since, each to the slice of its number: with
  // `every_number`, a number without a slice gets one, else its record is
  // passed over.
  void Take(const host::RecordSet& rs, int id_field, bool every_number = false) {
    const size_t count = rs.RecordCount();
    if (id_field < 0) {
      seen = count;
      return;
    }
    Variant id;
    for (size_t r = seen; r < count; ++r) {
      id = rs.ValueAt(r, static_cast<size_t>(id_field));
      if (id.IsNull() || id.IsEmpty() || !id.IsNumber()) continue;
      if (every_number) {
        of_slice[Of(id)].push_back(static_cast<uint32_t>(r));
        continue;
      }
      const auto it = slice_of_id.find(id.ToDecimal().TruncToInt64());
      if (it != slice_of_id.end()) of_slice[it->second].push_back(static_cast<uint32_t>(r));
    }
    seen = count;
  }
  [[nodiscard]] size_t Size(uint32_t slice) const { return slice == kNoBookings ? 0 : of_slice[slice].size(); }
};

}  // namespace report_layout

using namespace report_layout;  // NOLINT: the report's own files only

struct ReportPages::Impl {
  ReportParameters p;
  Fonts f = ReportFonts();
  std::vector<Line> header;     // the report header's lines ("RH")
  host::RecordSetPtr head;      // RSStampa's clone
  host::RecordSetPtr bookings;  // RSReportDett's clone, unfiltered
  std::vector<const Part*> parts;
  std::vector<int> booking_fields;  // kBookingFields in `bookings`
  host::RecordSetPtr months;        // RSAndamento's clone, when the months are asked for
  host::RecordSetPtr unbooked;      // RSFasiNonVersate's clone, when its section is asked for
  size_t groups = 0;                // laid out
  // The bookings of each group: the positions in `bookings` of its slice
  // (the bookings of its number, in their order); likewise its months.
  std::vector<uint32_t> slice_of_group;
  Slices slices;
  std::vector<uint32_t> months_of_group;
  Slices month_slices;
  int head_id = -1, booking_id = -1, head_group = -1;
  bool complete = false;
  bool header_laid = false;
  bool total_laid = false;    // the groups' total, after the last group
  bool section_laid = false;  // the phases never booked, after the total

  // A line: the group (-1: the report header) and its line in the group.
  struct Pos {
    int64_t group = -1;
    size_t line = 0;
  };
  struct Page {
    Pos first;
    size_t lines = 0;  // drawn on the page (a page may hold its frame only)
  };
  std::vector<Page> pages;
  // The printable area in points.
  double width = 0, height = 0, body = 0, top = 0, bottom = 0;
  // Where the layout stands: the height used on the last page, and whether
  // the next line drawn opens it.
  double y = 0;
  bool first_pending = true;

  size_t BookingsOf(int64_t g) const { return slices.Size(slice_of_group[static_cast<size_t>(g)]); }
  size_t MonthsOf(int64_t g) const { return month_slices.Size(months_of_group[static_cast<size_t>(g)]); }
  // The group's lines before its bookings: heading, table header, seven
  // categories, and with its months their title, chart, header and one a
  // month.
  size_t FixedLinesOf(int64_t g) const {
    const size_t n = MonthsOf(g);
    return kCategoryLines + (n > 0 ? 3 + n : 0);
  }
  // The phases never booked: the title, then their header and one line
  // each, or the line that says there are none.
  size_t SectionLines() const {
    const size_t n = unbooked->RecordCount();
    return 1 + (n > 0 ? 1 + n : 1);
  }
  // After the groups: their total, then the phases never booked.
  bool IsTotal(int64_t g) const { return total_laid && g == static_cast<int64_t>(groups); }
  int64_t SectionAt() const { return static_cast<int64_t>(groups) + (total_laid ? 1 : 0); }
  bool IsSection(int64_t g) const { return section_laid && g == SectionAt(); }
  // The fixed lines, the bookings' header and lines when there are any, a
  // gap.
  size_t LinesOf(int64_t g) const {
    if (g < 0) return header.size();
    if (IsTotal(g)) return kCategoryLines + 1;
    if (IsSection(g)) return SectionLines();
    const size_t n = BookingsOf(g);
    return FixedLinesOf(g) + (n > 0 ? 1 + n : 0) + 1;
  }
  Line::Kind KindOf(int64_t g, size_t k) const {
    if (g < 0) return header[k].kind;
    if (IsSection(g)) {
      if (k == 0) return Line::GroupHeading;
      if (unbooked->RecordCount() == 0) return Line::ReportInfo;
      return k == 1 ? Line::UnbookedHeader : Line::UnbookedRow;
    }
    if (k == 0) return Line::GroupHeading;
    if (k == 1) return Line::TableHeader;
    if (k < kCategoryLines) return Line::TableRow;
    if (IsTotal(g)) return Line::Gap;
    const size_t fixed = FixedLinesOf(g);
    if (k < fixed) {
      if (k == kCategoryLines) return Line::SubHeading;
      if (k == kCategoryLines + 1) return Line::TrendChart;
      return k == kCategoryLines + 2 ? Line::TableHeader : Line::TableRow;
    }
    if (k + 1 == LinesOf(g)) return Line::Gap;
    return k == fixed ? Line::BookingHeader : Line::BookingRow;
  }

  // A page that opens inside a group (or inside the section of the phases
  // never booked) repeats the group's heading, marked as continued, and the
  // header of the table its rows go on with: a page of bookings is never
  // without its group and columns. `header`: that header's line in the
  // group, or none when the page opens at a title or header itself.
  struct Carried {
    bool heading = false;
    std::optional<size_t> header;
  };
  Carried CarriedAt(int64_t g, size_t k) const {
    if (g < 0 || k == 0 || IsTotal(g)) return {};
    const Line::Kind kind = KindOf(g, k);
    Carried carried{true, std::nullopt};
    if (IsSection(g)) {
      if (kind == Line::UnbookedRow) carried.header = 1;
    } else if (kind == Line::BookingRow) {
      carried.header = FixedLinesOf(g);
    } else if (kind == Line::TableRow) {
      carried.header = k < kCategoryLines ? 1 : kCategoryLines + 2;
    }
    return carried;
  }
  double CarriedHeight(int64_t g, const Carried& carried) const {
    return (carried.heading ? HeightOf(Line::SubHeading, f) : 0) +
           (carried.header ? HeightOf(KindOf(g, *carried.header), f) : 0);
  }
  // Draws what CarriedAt(g, k) says at `y`; answers the height drawn.
  double DrawCarried(QPainter& painter, int64_t g, size_t k, double y) const;

  void Layout(int64_t from, int64_t to);
  void TakeNew();
  std::vector<Line> GroupLines(int64_t g) const;
  // The heading and the category table of the groups' total.
  std::vector<Line> TotalLines() const;
  // The heading's band marker (▲/▼ and a space) of planned against booked
  // seconds, empty within the band or without a tolerance.
  QString BandMarker(const Variant& planned, const Variant& booked) const;
  // The header of a table of figures whose rows are `first` (categories, months).
  Line CategoryHeader(const QString& first) const {
    const auto tr = p.translate;
    return {Line::TableHeader, {first, tr("Previsto"), tr("Versato"), tr("Scostamento"), tr("Scost. %")}};
  }
  // A category's row: planned, booked, gap and gap % as every output reads them.
  Line CategoryRow(size_t category, const Variant& planned, const Variant& booked) const;
  Line MonthLine(size_t position) const;
  TrendPoint MonthPoint(size_t position) const;
  Line BookingLine(int64_t g, size_t booking) const;
  Line SectionLine(size_t k) const;
  void Frame(QPainter& painter, int number) const;
  void DrawLine(QPainter& painter, const Line& line, double y) const;
};

}  // namespace output
