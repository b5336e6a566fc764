// How a figure beyond the tolerance band shows in every grid: the band's
// colours (engine::BandColourOf), ▲ for over and ▼ for under. Side 0
// (inside the band): nothing.
#pragma once

#include <QColor>
#include <QString>
#include <QVariant>

#include "engine/category_texts.h"

namespace results_form {

// The cell's background for a side of engine::ToleranceSide; invalid for 0.
inline QVariant ToleranceBackground(int side) {
  const engine::BandColour* colour = engine::BandColourOf(side);
  return colour == nullptr ? QVariant() : QVariant(QColor(colour->red, colour->green, colour->blue));
}
// Dark text on both backgrounds.
inline QVariant ToleranceForeground(int side) {
  constexpr engine::BandColour kText = engine::kBandTextColour;
  return side != 0 ? QVariant(QColor(kText.red, kText.green, kText.blue)) : QVariant();
}
inline QString ToleranceSymbol(int side) {
  if (side > 0) return QString::fromUtf8("▲");
  if (side < 0) return QString::fromUtf8("▼");
  return {};
}

}  // namespace results_form
