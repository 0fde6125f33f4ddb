// Uses the installed library: blends a half-transparent white square onto a
// dark buffer, darkens the result to half, and prints a corner and the
// centre pixel as a report table. Exits with 1 when the blend did not happen.
#include <tbt/fx/tzr_fx.h>
#include <tbt/pixel/tzr_bitmap.h>
#include <tbt/report/tzr_report.h>

#include <cstdio>
#include <string>

int main() {
  tbt::TBT canvas, square;
  canvas.SetSize(64, 64);
  canvas.Fill(0xFF402010);  // R 0x10, G 0x20, B 0x40, opaque
  square.SetSize(32, 32);
  square.Fill(0x80FFFFFF);  // white, alpha 0x80
  square.DrawAlpha(canvas, 16, 16);
  tbt::TBTFX::ScaleBrightness(canvas, 0.5);

  tbt::TSReport report;
  report.AddRowCell(tbt::kReportTitleRow).Text = "tbt consumer: 64x64, a square blended at (16, 16)";
  tbt::TReportRow& header = report.AddRow();
  header.Item.Cell(0).Text = "pixel";
  header.Item.Cell(1).Text = "R G B A";
  const auto addPixel = [&](const char* name, int x, int y) {
    const uint8_t* p = canvas.Bits + y * canvas.LineSize + 4 * x;
    tbt::TReportRow& row = report.AddRow();
    row.Item.Cell(0).Text = name;
    row.Item.Cell(1).Text = std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + " " +
                            std::to_string(p[3]);
    return p[0];
  };
  const int corner = addPixel("corner", 0, 0);
  const int centre = addPixel("centre", 32, 32);
  tbt::LineList lines;
  report.Render(lines);
  for (const std::string& line : lines.Lines()) std::puts(line.c_str());
  return centre > corner ? 0 : 1;
}
