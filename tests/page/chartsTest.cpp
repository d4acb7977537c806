/*
 * Checks the SVG text that the column and bar charts produce, mostly by counting or finding pieces
 * of markup. One small figure, threeBars, serves most tests and carries the awkward cases: a zero
 * value, and a label and a class holding characters that are special in markup. Because the checks
 * compare literal pieces, a change of attribute order or spacing in the charts breaks them even if
 * the picture stays the same.
 */
#include "page/charts.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

int count(const std::string& Text, const std::string& Piece) {
  int N = 0;
  for (std::size_t At = Text.find(Piece); At != std::string::npos; At = Text.find(Piece, At + 1))
    ++N;
  return N;
}

// A bar is given as category label, value, printed value, class and tooltip.
page::Chart threeBars() {
  page::Chart Figure;
  Figure.Title = "題";
  Figure.ValueAxis = "文の数";
  Figure.CategoryAxis = "学年";
  Figure.Bars = {{"1年", 12, "12", "g1", "1年: 12"},
                 {"2年", 0, "0", "g2", ""},
                 {"<x>", 7, "7", "g3\"", ""}};
  return Figure;
}

// The expected steps are the first of 1, 2 or 5 times a power of ten that is not below the range
// divided by the ticks: 12 / 5 = 2.4 gives 5, and 2374 / 20 = 118.7 gives 200.
TEST(AxisStep, IsARoundNumberNearTheWantedTicks) {
  EXPECT_EQ(page::axisStep(12, 5), 5);
  EXPECT_EQ(page::axisStep(100, 5), 20);
  EXPECT_EQ(page::axisStep(0.3, 5), 1);  // never below the least step
  EXPECT_EQ(page::axisStep(0, 5), 1);
  EXPECT_EQ(page::axisStep(2374, 20), 200);
}

TEST(Charts, DrawABarPerNonZeroValueWithLabelsValuesAndAxisTitles) {
  for (const std::string& Svg : {page::columnChartSvg(threeBars()), page::barChartSvg(threeBars())}) {
    SCOPED_TRACE(Svg);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(Svg.substr(Svg.size() - 6), "</svg>");
    // The count also means that a chart may use no other rect, such as a background.
    EXPECT_EQ(count(Svg, "<rect "), 2);  // the zero bar draws nothing
    EXPECT_NE(Svg.find(">1年</text>"), std::string::npos);
    EXPECT_NE(Svg.find(">12</text>"), std::string::npos);
    EXPECT_NE(Svg.find(">文の数</text>"), std::string::npos);
    EXPECT_NE(Svg.find("<title>1年: 12</title>"), std::string::npos);
    // Texts and classes from outside stay text.
    EXPECT_NE(Svg.find(">&lt;x&gt;</text>"), std::string::npos);
    // An unescaped quote in the class would end the attribute early.
    EXPECT_NE(Svg.find("class=\"g3&quot;\""), std::string::npos);
    EXPECT_EQ(Svg.find("<x>"), std::string::npos);
  }
}

TEST(Charts, BarLengthsFollowTheValues) {
  const std::string Svg = page::barChartSvg(threeBars());
  // The pattern relies on x, y and width coming in this order.
  std::regex Width("<rect x=\"[0-9.]+\" y=\"[0-9.]+\" width=\"([0-9.]+)\"");
  std::vector<double> Widths;
  for (auto It = std::sregex_iterator(Svg.begin(), Svg.end(), Width); It != std::sregex_iterator(); ++It)
    Widths.push_back(std::stod((*It)[1]));
  // The zero bar has no rect, so the widths belong to the values 12 and 7.
  ASSERT_EQ(Widths.size(), 2u);
  // Comparing the ratio keeps the test independent of the chart's scale.
  EXPECT_NEAR(Widths[0] / Widths[1], 12.0 / 7.0, 0.01);
}

TEST(Charts, ReferenceAndDividerAreDrawnWithTheirLabels) {
  page::Chart Figure = threeBars();
  Figure.Reference = 9.5;
  Figure.ReferenceLabel = "平均 9.5";
  Figure.Divider = 2;
  Figure.DividerLabel = "上限";
  const std::string Svg = page::columnChartSvg(Figure);
  EXPECT_EQ(count(Svg, "class=\"reference\""), 3);  // the line, and its label with a sample of it
  // One is the line and the other its label.
  EXPECT_EQ(count(Svg, "class=\"divider\""), 2);
  EXPECT_NE(Svg.find(">平均 9.5</text>"), std::string::npos);
  EXPECT_NE(Svg.find("text-anchor=\"start\" class=\"divider\">上限</text>"), std::string::npos);
  // A divider at the chart's right end has its label on its left.
  Figure.Divider = 3;
  EXPECT_NE(page::columnChartSvg(Figure).find("text-anchor=\"end\" class=\"divider\">上限</text>"),
            std::string::npos);
}

TEST(Charts, ManyColumnsShowNoValues) {
  page::Chart Figure;
  // Every hundredth bar from the first has a label: 1, 101, up to 901. The rest have an empty one.
  for (int I = 1; I <= 1000; ++I)
    Figure.Bars.push_back({I % 100 == 1 ? std::to_string(I) : "", static_cast<double>(I % 7), "v",
                           "paragraph", ""});
  const std::string Svg = page::columnChartSvg(Figure);
  EXPECT_EQ(count(Svg, ">v</text>"), 0);
  EXPECT_NE(Svg.find(">101</text>"), std::string::npos);
  EXPECT_EQ(Svg.find(">102</text>"), std::string::npos);
  EXPECT_EQ(page::columnChartSvg(page::Chart{}).substr(0, 4), "<svg");  // no bars at all
}

} // namespace
