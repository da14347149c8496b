/*
 * Turns a job's options into the geometry the preview lays pages on, in points from the paper's
 * top left. The PPD's entry for the chosen page size comes first, then the dimensions at the end
 * of the media name, then A4. previewJobFromOptions gathers these answers and joins them with the
 * page choice.
 */
#include "host/window/preview_sheet.h"

#include <QRegularExpression>
#include <QString>

#include "host/window/job_options_pane.h"
#include "host/window/preview_colors.h"

namespace ZR_NS::host {

namespace {

constexpr QSizeF kA4Points(595, 842);
constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;
// orientation-requested: landscape and reverse landscape.
constexpr const char* kLandscapeValues[] = {"4", "5"};

ppd_size_t* pageSizeOf(ppd_file_t* ppd, const JobOptions& options) {
  const std::string* size = jobOptionValue(options, kPageSizeKeyword);
  // Null stands for no choice, no PPD and an entry without area alike, so callers need a single
  // test before they fall back.
  if (!size || !ppd) return nullptr;
  ppd_size_t* s = ppdPageSize(ppd, size->c_str());
  return s && s->width > 0 && s->length > 0 ? s : nullptr;
}

}  // namespace

QSizeF previewPaper(ppd_file_t* ppd, const JobOptions& options) {
  if (ppd_size_t* s = pageSizeOf(ppd, options)) return QSizeF(s->width, s->length);
  if (const std::string* media = jobOptionValue(options, kMediaOption)) {
    // The unit is required: iso_a4_210x297mm gives 210 * 72 / 25.4 = 595.3 by 841.9 points, and a
    // name ending in _8.5x11in gives 612 by 792.
    static const QRegularExpression dimensions(
        QStringLiteral("_([0-9]+(?:\\.[0-9]+)?)x([0-9]+(?:\\.[0-9]+)?)(mm|in)$"));
    const QRegularExpressionMatch m = dimensions.match(QString::fromStdString(*media));
    if (m.hasMatch()) {
      const double unit = m.captured(3) == QLatin1String("in")
                              ? kPointsPerInch
                              : kPointsPerInch / kMillimetresPerInch;
      const QSizeF paper(m.captured(1).toDouble() * unit, m.captured(2).toDouble() * unit);
      if (!paper.isEmpty()) return paper;
    }
  }
  return kA4Points;
}

QRectF previewImageable(ppd_file_t* ppd, const JobOptions& options) {
  ppd_size_t* s = pageSizeOf(ppd, options);
  if (!s || s->right <= s->left || s->top <= s->bottom) return {};
  // The PPD counts from the bottom left.
  return QRectF(s->left, s->length - s->top, s->right - s->left, s->top - s->bottom);
}

bool previewLandscape(const JobOptions& options) {
  const std::string* value = jobOptionValue(options, kOrientationOption);
  if (!value) return false;
  for (const char* landscape : kLandscapeValues) {
    if (*value == landscape) return true;
  }
  return false;
}

PreviewJob previewJobFromOptions(ppd_file_t* ppd, const JobOptions& options) {
  PreviewJob job;
  job.sheet.paper = previewPaper(ppd, options);
  job.sheet.imageable = previewImageable(ppd, options);
  job.sheet.landscape = previewLandscape(options);
  job.choice = pageChoiceFromOptions(options);
  job.sheet.numberUp = previewNumberUp(job.choice.numberUp);
  // Written back so that the sheets counted from the choice and the cells laid out from the sheet
  // use the same number.
  job.choice.numberUp = job.sheet.numberUp;
  if (const std::string* order = jobOptionValue(options, kNumberUpLayoutOption)) {
    job.sheet.order = *order;
  }
  const std::string* fit = jobOptionValue(options, kFitToPageOption);
  job.sheet.fitToPage = fit && *fit == "true";
  return job;
}

}  // namespace ZR_NS::host
