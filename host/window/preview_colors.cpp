/*
 * Turns the job's colour options into a PreviewColors value and applies such a value to a page
 * picture. previewColorsFromOptions() reads the saved options, while summaryBlackOnly() works out
 * the black-only setting from the summary lines instead. applyPreviewColors() builds two 256-entry
 * tables, one for coloured and one for neutral pixels, and looks the pixels up in them, so the
 * arithmetic runs once per level and not once per pixel. Nothing here keeps state between calls.
 */
#include "host/window/preview_colors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace ZR_NS::host {

namespace {

constexpr const char* kColorAsGrayKeyword = "VXColorAsGray";
constexpr const char* kBrightnessKeyword = "VXBrightness";
constexpr const char* kEconomyKeyword = "VXEconoMode";
constexpr const char* kGrayTreatmentKeywords[] = {"VXImageGrayTreatment", "VXTextGrayTreatment",
                                                  "VXGraphicsGrayTreatment"};
constexpr std::string_view kTrue = "True";
constexpr std::string_view kBlackOnly = "BlackOnly";

struct BrightnessRow {
  std::string_view choice;
  int step;
};
constexpr BrightnessRow kBrightnessTable[] = {
    {"Minus2", -2}, {"Minus1", -1}, {"Normal", 0}, {"Plus1", 1}, {"Plus2", 2},
};

// Of the distance to white (lighter) or to black (darker), what one
// brightness step moves a channel.
constexpr double kBrightnessStepShare = 0.15;
// Economy print lays down about two thirds of the toner.
constexpr double kEconomyLightening = 0.35;
// Black toner alone prints dark neutrals deeper than the three colours do;
// below this level the difference shows.
constexpr int kDarkLevel = 96;
constexpr double kBlackOnlyDeepening = 0.6;
// A pixel whose channels differ by no more than this is a neutral gray.
constexpr int kNeutralSpread = 6;

using Table = std::array<uint8_t, 256>;

int channel(double v) {
  return std::clamp(int(std::lround(v)), 0, 255);
}

// Brightness comes first and economy works on its result. Level 100 at brightness 2 gains 30% of
// its distance to 255 and becomes 146.5; at -2 it loses 30% and becomes 70. Economy then covers
// 35% of what is left to white, which takes that 70 to 134.75.
double shifted(double v, const PreviewColors& colors) {
  const double share = kBrightnessStepShare * std::abs(colors.brightness);
  v = colors.brightness > 0 ? v + (255 - v) * share : v * (1 - share);
  if (colors.economy) v += (255 - v) * kEconomyLightening;
  return v;
}

Table tableFor(const PreviewColors& colors, bool neutral) {
  Table t{};
  for (int i = 0; i < 256; ++i) {
    double v = i;
    // The factor rises from 0.6 at black to 1 at kDarkLevel, so the curve has no jump there. Level
    // 48 is multiplied by 0.8 and ends at 38 when brightness and economy are off.
    if (neutral && colors.blackOnly && i < kDarkLevel)
      v *= kBlackOnlyDeepening + (1 - kBlackOnlyDeepening) * i / kDarkLevel;
    t[size_t(i)] = uint8_t(channel(shifted(v, colors)));
  }
  return t;
}

}  // namespace

// The first match wins. The pointer refers into options, so it must not outlive them.
const std::string* jobOptionValue(const JobOptions& options, std::string_view name) {
  for (const auto& [key, value] : options) {
    if (key == name) return &value;
  }
  return nullptr;
}

PreviewColors previewColorsFromOptions(const JobOptions& options) {
  PreviewColors colors;
  if (const std::string* v = jobOptionValue(options, kColorAsGrayKeyword))
    colors.grayscale = *v == kTrue;
  if (const std::string* v = jobOptionValue(options, kEconomyKeyword)) colors.economy = *v == kTrue;
  if (const std::string* v = jobOptionValue(options, kBrightnessKeyword)) {
    for (const auto& row : kBrightnessTable) {
      if (row.choice == *v) colors.brightness = row.step;
    }
  }
  // One treatment set to BlackOnly is enough, whatever the other two say.
  for (const char* keyword : kGrayTreatmentKeywords) {
    const std::string* v = jobOptionValue(options, keyword);
    if (v && *v == kBlackOnly) colors.blackOnly = true;
  }
  return colors;
}

std::optional<bool> summaryBlackOnly(
    ppd_file_t* ppd, const std::vector<std::pair<std::string, std::string>>& summary) {
  if (!ppd) return std::nullopt;
  std::optional<bool> blackOnly;
  for (const char* keyword : kGrayTreatmentKeywords) {
    ppd_option_t* option = ppdFindOption(ppd, keyword);
    ppd_choice_t* choice = option ? ppdFindChoice(option, kBlackOnly.data()) : nullptr;
    if (!choice) continue;
    for (const auto& [name, value] : summary) {
      // Summary lines carry display texts, so they are compared with the PPD's texts and not its
      // keywords. The first matching line turns nullopt into a value, and once true it stays true.
      if (name != option->text) continue;
      blackOnly = blackOnly.value_or(false) || value == choice->text;
    }
  }
  return blackOnly;
}

QImage applyPreviewColors(const QImage& page, const PreviewColors& colors) {
  if (page.isNull()) return page;
  // Format_RGB32 lets a scan line be read and written as QRgb. Writing detaches out, so the
  // caller's picture is unchanged.
  QImage out = page.convertToFormat(QImage::Format_RGB32);
  const Table plain = tableFor(colors, false);
  const Table neutral = tableFor(colors, true);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      int r = qRed(p), g = qGreen(p), b = qBlue(p);
      if (colors.grayscale) {
        // The weights add up to 1000 and the 500 rounds, so white gives exactly 255 and the index
        // stays within the table.
        const uint8_t gray = neutral[size_t((r * 299 + g * 587 + b * 114 + 500) / 1000)];
        line[x] = qRgb(gray, gray, gray);
        continue;
      }
      // A pixel of 100, 104, 106 has a spread of 6 and still counts as neutral.
      const bool isNeutral = std::max({r, g, b}) - std::min({r, g, b}) <= kNeutralSpread;
      const Table& t = isNeutral ? neutral : plain;
      line[x] = qRgb(t[size_t(r)], t[size_t(g)], t[size_t(b)]);
    }
  }
  return out;
}

}  // namespace ZR_NS::host
