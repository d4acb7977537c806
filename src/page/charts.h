// page/charts.h: the charts of the page as inline SVG, drawn from numbers
// alone: bars with labelled axes and their values, a reference line across
// them, a mark between two bars. Every text is escaped; a bar's fill is a
// class of the page's stylesheet, so colours and greyscale patterns live in
// one place.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace page {

struct Bar {
  std::string Label;      // under a column, or before a bar (UTF-8); "" for none
  double Value = 0;
  std::string ValueText;  // shown at the end of the bar; "" shows nothing
  std::string Fill;       // class of the bar
  std::string Tip;        // the bar's tooltip (its <title>); "" for none
};

struct Chart {
  std::string Title;            // the chart's accessible name
  std::string ValueAxis;        // title of the axis of the values
  std::string CategoryAxis;     // title of the axis of the bars
  std::vector<Bar> Bars;
  /// A value marked by a line across the chart, with its label.
  std::optional<double> Reference;
  std::string ReferenceLabel;
  /// A place among the columns (0 the left edge of the first, 1 its right
  /// edge ...) marked by a line from top to bottom, with its label.
  std::optional<double> Divider;
  std::string DividerLabel;
  /// The values are shown on the columns only when there are at most this
  /// many of them.
  int MaxValueTexts = 40;
};

/// Vertical bars from a horizontal axis, the values rising.
std::string columnChartSvg(const Chart& Figure);
/// Horizontal bars, one a row, labels on the left and values at their ends.
std::string barChartSvg(const Chart& Figure);

/// A round step for an axis that reaches Top in about Ticks steps: 1, 2 or 5
/// times a power of ten (never below Least).
double axisStep(double Top, int Ticks, double Least = 1);

} // namespace page
