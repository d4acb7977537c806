/*
 * Draws a chart as one SVG string, appended piece by piece from numbers and escaped texts. Both
 * chart functions first get the axis top and step from valueAxis, then build a mapping from values
 * to coordinates that the grid, bars and reference line share. What is appended later is painted
 * over what came before, so the grid comes first and the reference line after the bars. The small
 * helpers append to the caller's string and keep no state.
 */
#include "page/charts.h"

#include "page/html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace page {

// Every chart is drawn on this canvas; the page scales it to its column.
static constexpr double Width = 640;
static constexpr double FontSize = 11;

// Divides Top into Ticks parts and rounds the result up to 1, 2, 5 or 10 times its power of ten.
// For Top 230 and 5 ticks the rough step is 46, the power 10 and the step 50.
double axisStep(double Top, int Ticks, double Least) {
  // Written as a negation so that NaN ends here too; the logarithm below needs a positive number.
  if (!(Top > 0))
    return Least;
  double Rough = Top / std::max(Ticks, 1);
  double Power = std::pow(10.0, std::floor(std::log10(Rough)));
  double Step = Power;
  for (double Factor : {1.0, 2.0, 5.0, 10.0})
    if (Power * Factor >= Rough) {
      Step = Power * Factor;
      break;
    }
  // With Least at 1 a small range still gets whole steps: Top 2 over 5 ticks gives 0.5, which is
  // raised to 1.
  return std::max(Step, Least);
}

// A coordinate or a value with at most two decimals and no trailing zeros.
static std::string number(double Value) {
  char Text[32];
  std::snprintf(Text, sizeof Text, "%.2f", Value);
  std::string Out = Text;
  // The format always writes two decimals, so the zeros being stripped end at the decimal point at
  // the latest: 100.00 becomes 100 and not 1.
  while (Out.back() == '0')
    Out.pop_back();
  if (Out.back() == '.')
    Out.pop_back();
  // A tiny negative value such as -0.001 is rounded to -0.00 and stripped to -0.
  return Out == "-0" ? "0" : Out;
}

// Y is the baseline of the text. Content is escaped, but Anchor and Class are written as they
// stand, so they must be plain words fit for an attribute.
static void text(std::string& Out, double X, double Y, const char* Anchor, std::string_view Content,
                 const char* Class = "") {
  Out += "<text x=\"" + number(X) + "\" y=\"" + number(Y) + "\" text-anchor=\"" + Anchor + "\"";
  if (*Class)
    Out += std::string(" class=\"") + Class + "\"";
  Out += '>';
  appendEscaped(Out, Content);
  Out += "</text>";
}

// About how wide a text is drawn, to keep it inside the chart: a full-width
// character takes the font's size, any other about six tenths of it.
static double textWidth(std::string_view Utf8) {
  double Width = 0;
  // Continuation bytes match no branch and add nothing, so a character is counted once, at its
  // lead byte. A three-byte character followed by an ASCII letter comes to 11 + 6.6 = 17.6.
  for (unsigned char Byte : Utf8)
    if (Byte < 0x80)
      Width += FontSize * 0.6;
    else if (Byte >= 0xE0)  // the lead byte of a character of three or four bytes
      Width += FontSize;
    else if (Byte >= 0xC0)
      Width += FontSize * 0.6;
  return Width;
}

static void line(std::string& Out, double X1, double Y1, double X2, double Y2, const char* Class) {
  Out += "<line x1=\"" + number(X1) + "\" y1=\"" + number(Y1) + "\" x2=\"" + number(X2) +
         "\" y2=\"" + number(Y2) + "\" class=\"" + Class + "\"/>";
}

static void rect(std::string& Out, double X, double Y, double W, double H, const Bar& Shown) {
  Out += "<rect x=\"" + number(X) + "\" y=\"" + number(Y) + "\" width=\"" + number(W) +
         "\" height=\"" + number(H) + "\" class=\"";
  appendEscaped(Out, Shown.Fill);
  Out += '"';
  if (Shown.Tip.empty()) {
    Out += "/>";
    return;
  }
  Out += "><title>";
  appendEscaped(Out, Shown.Tip);
  Out += "</title></rect>";
}

// Leaves the svg element open; the caller must append the closing tag after its last shape.
static void open(std::string& Out, const Chart& Figure, double Height) {
  Out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 " +
         number(Width) + " " + number(Height) + "\" width=\"" + number(Width) + "\" height=\"" +
         number(Height) + "\" role=\"img\" font-size=\"" + number(FontSize) + "\"><title>";
  appendEscaped(Out, Figure.Title);
  Out += "</title>";
}

// The highest value the axis must reach, and the round top and step of the axis.
static void valueAxis(const Chart& Figure, double& Top, double& Step) {
  // Starting from the reference, or 0, keeps the reference line inside the plot even when it
  // exceeds every bar.
  double Highest = Figure.Reference.value_or(0);
  for (const Bar& Shown : Figure.Bars)
    Highest = std::max(Highest, Shown.Value);
  Step = axisStep(Highest, 5);
  // Rounds up to a whole number of steps: 37 with step 10 gives 40. At least one step is kept, so
  // a chart of zeros has top 1 and the mappings that divide by it stay defined.
  Top = std::max(Step, std::ceil(Highest / Step) * Step);
}

std::string columnChartSvg(const Chart& Figure) {
  static constexpr double Height = 280, Left = 60, Right = 16, Top = 28, Bottom = 52;
  const double PlotWidth = Width - Left - Right, PlotHeight = Height - Top - Bottom;
  const double Base = Top + PlotHeight;
  double AxisTop = 0, Step = 0;
  valueAxis(Figure, AxisTop, Step);
  // SVG's y grows downwards, so larger values are subtracted from Base: with an axis top of 40,
  // the value 10 lies at 228 - 50 = 178.
  const auto y = [&](double Value) { return Base - Value / AxisTop * PlotHeight; };

  std::string Out;
  open(Out, Figure, Height);
  // The half step of slack keeps the top tick when repeated addition of a fractional step lands
  // slightly above AxisTop.
  for (double Tick = 0; Tick <= AxisTop + Step / 2; Tick += Step) {
    line(Out, Left, y(Tick), Left + PlotWidth, y(Tick), Tick == 0 ? "axis" : "grid");
    text(Out, Left - 6, y(Tick) + FontSize / 3, "end", number(Tick));
  }
  line(Out, Left, Top, Left, Base, "axis");

  const std::size_t Count = Figure.Bars.size();
  const double Slot = Count ? PlotWidth / static_cast<double>(Count) : PlotWidth;
  // A fifth of the slot is left as a gap, but slots narrower than 4 are filled whole. The plot is
  // 564 wide, so this happens from 142 bars on.
  const double BarWidth = Slot >= 4 ? Slot * 0.8 : Slot;
  const bool Values = static_cast<int>(Count) <= Figure.MaxValueTexts;
  for (std::size_t I = 0; I < Count; ++I) {
    const Bar& Shown = Figure.Bars[I];
    const double X = Left + static_cast<double>(I) * Slot, Middle = X + Slot / 2;
    // A value of zero draws no bar and thus has no tooltip, though its value text and label still
    // appear.
    if (Shown.Value > 0)
      rect(Out, X + (Slot - BarWidth) / 2, y(Shown.Value), BarWidth, Base - y(Shown.Value), Shown);
    if (Values && !Shown.ValueText.empty())
      text(Out, Middle, y(Shown.Value) - 3, "middle", Shown.ValueText, "value");
    if (!Shown.Label.empty())
      text(Out, Middle, Base + FontSize + 3, "middle", Shown.Label);
  }
  // The labels of the reference line and the divider stand in a row of
  // their own above the bars' values, so that they cover none of them.
  const double LabelLine = FontSize + 1;
  if (Figure.Reference) {
    line(Out, Left, y(*Figure.Reference), Left + PlotWidth, y(*Figure.Reference), "reference");
    const double LabelWidth = textWidth(Figure.ReferenceLabel);
    // A short piece of the reference line is drawn before its label as a key. For a label 50 wide
    // it runs from 544 to 568, and the text ends at 624.
    const double Sample = Left + PlotWidth - LabelWidth - 6;
    line(Out, Sample - 24, LabelLine - FontSize / 3, Sample, LabelLine - FontSize / 3, "reference");
    text(Out, Left + PlotWidth, LabelLine, "end", Figure.ReferenceLabel, "reference");
  }
  if (Figure.Divider) {
    // The divider is counted in slots, so 3 falls between the third and fourth columns.
    const double X = Left + *Figure.Divider * Slot;
    line(Out, X, 2, X, Base, "divider");
    // Right of the line, or left of it where the chart ends too soon.
    if (X + 4 + textWidth(Figure.DividerLabel) <= Width - 2)
      text(Out, X + 4, LabelLine, "start", Figure.DividerLabel, "divider");
    else
      text(Out, X - 4, LabelLine, "end", Figure.DividerLabel, "divider");
  }
  text(Out, Left + PlotWidth / 2, Height - 8, "middle", Figure.CategoryAxis, "axis-title");
  // Written out here because text() takes no transform. The rotation turns the title about its own
  // anchor, so it reads upwards beside the axis.
  Out += "<text transform=\"translate(14 " + number(Top + PlotHeight / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" class=\"axis-title\">";
  appendEscaped(Out, Figure.ValueAxis);
  Out += "</text></svg>";
  return Out;
}

// The height grows with the bars, at 17 a row: ten bars give 12 + 170 + 44 = 226. Value texts are
// drawn here without regard to MaxValueTexts.
std::string barChartSvg(const Chart& Figure) {
  static constexpr double Left = 84, Right = 56, Top = 12, Row = 17, Bottom = 44;
  const double PlotWidth = Width - Left - Right;
  const double PlotHeight = Row * static_cast<double>(Figure.Bars.size());
  const double Height = Top + PlotHeight + Bottom, Base = Top + PlotHeight;
  double AxisTop = 0, Step = 0;
  valueAxis(Figure, AxisTop, Step);
  // The plot is 500 wide, so with an axis top of 40 the value 10 lies at 84 + 125 = 209.
  const auto x = [&](double Value) { return Left + Value / AxisTop * PlotWidth; };

  std::string Out;
  open(Out, Figure, Height);
  for (double Tick = 0; Tick <= AxisTop + Step / 2; Tick += Step) {
    line(Out, x(Tick), Top, x(Tick), Base, Tick == 0 ? "axis" : "grid");
    text(Out, x(Tick), Base + FontSize + 4, "middle", number(Tick));
  }
  line(Out, Left, Base, Left + PlotWidth, Base, "axis");
  for (std::size_t I = 0; I < Figure.Bars.size(); ++I) {
    const Bar& Shown = Figure.Bars[I];
    const double Y = Top + static_cast<double>(I) * Row;
    // Half a row plus a third of the font size sets the baseline so that the text looks centred on
    // its bar.
    text(Out, Left - 6, Y + Row / 2 + FontSize / 3, "end", Shown.Label);
    if (Shown.Value > 0)
      rect(Out, Left, Y + 2, x(Shown.Value) - Left, Row - 4, Shown);
    if (!Shown.ValueText.empty())
      text(Out, x(Shown.Value) + 4, Y + Row / 2 + FontSize / 3, "start", Shown.ValueText,
           "value");
  }
  if (Figure.Reference) {
    line(Out, x(*Figure.Reference), Top, x(*Figure.Reference), Base, "reference");
    text(Out, x(*Figure.Reference) + 4, Top + FontSize, "start", Figure.ReferenceLabel,
         "reference");
  }
  text(Out, Left + PlotWidth / 2, Height - 6, "middle", Figure.ValueAxis, "axis-title");
  Out += "</svg>";
  return Out;
}

} // namespace page
